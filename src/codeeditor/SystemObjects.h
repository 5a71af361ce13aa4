#pragma once
// The fixed member lists of two objects every method can reach: the ObjectScript "$SYSTEM" object
// (one property per "%SYSTEM" class of the class list, "System" in Basic) and the Basic "Err".

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace fenrik {

struct TCacheObjectComponent {
    QString Name;
    std::uint8_t Kind = 0; // 0 property, 1 method
    QString Args;          // a property's type, a method's argument template
};

class TCacheSystemObjectHolder {
public:
    virtual ~TCacheSystemObjectHolder() = default;
    void AddMethod(const QString& name, const QString& arguments);
    void AddProperty(const QString& name, const QString& type);
    // Appends one display text per member and its name, in member order.
    void FillLists(QStringList& itemList, QStringList& insertList) const;
    // The type of the property of exactly that name; "(none)" when it has no type, empty when there
    // is no such property.
    QString GetPropertyType(const QString& name) const;
    const std::vector<TCacheObjectComponent>& Members() const { return members_; }

private:
    std::vector<TCacheObjectComponent> members_;
};

class TCacheSystemObjectErr : public TCacheSystemObjectHolder {
public:
    TCacheSystemObjectErr();
};

class TCacheSystemObjectSystem : public TCacheSystemObjectHolder {
public:
    // One property per class named "%SYSTEM.X" (no further "."), typed with the full name.
    explicit TCacheSystemObjectSystem(const QStringList& classList);
};

} // namespace fenrik
