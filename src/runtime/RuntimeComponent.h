#pragma once
// The base of the components a designed form runs with (datasets, data sources, the locator). A
// component is a QObject: its owner is its parent and frees it, its Name is the object name, and
// whoever keeps a pointer to another component holds it in a QPointer, so a freed component is
// forgotten rather than left dangling. Events are callbacks assigned by the host that runs the form.

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

namespace fenrik {

using TNotifyEvent = std::function<void(QObject* Sender)>;

// The component of the owner, among its direct children, with the name (compared without regard
// to case); none for no owner or no such component.
QObject* FindComponent(const QObject* owner, std::string_view name);

class TRuntimeComponent : public QObject {
    Q_OBJECT
public:
    explicit TRuntimeComponent(QObject* owner = nullptr);
    ~TRuntimeComponent() override;

    QObject* Owner() const { return parent(); }
    std::string Name() const;
    // Raises ETarvelUserError for a name that is no identifier or that another component of the
    // owner has. An empty name is allowed.
    void SetName(const std::string& name);

    // On a design surface rather than in a running form.
    bool Designing() const { return designing_; }
    void SetDesigning(bool value) { designing_ = value; }
    // Set while the component is being freed, so handlers can tell.
    bool Destroying() const { return destroying_; }

protected:
    // Derived destructors call this first.
    void BeginDestroy() { destroying_ = true; }

private:
    bool designing_ = false;
    bool destroying_ = false;
};

} // namespace fenrik
