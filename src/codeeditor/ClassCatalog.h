#pragma once
// All that completion, parameter hints and the type resolver know of classes: a class's own
// properties and methods, and the names of the class list. The main window answers from its class
// list (loading a listed class as it loads any other) and reads other classes as member summaries.

#include <QString>
#include <QStringList>
#include <vector>

namespace fenrik {

class TCacheClass;

struct TCatalogProperty {
    QString Name;
    QString Type;
};

struct TCatalogMethod {
    QString Name;
    QString FormalSpec;
    QString ReturnType;
    bool ClassMethod = false;
};

struct TClassSummary {
    QString Name;
    std::vector<TCatalogProperty> Properties; // in class order
    std::vector<TCatalogMethod> Methods;

    // The own member of exactly that name, or none.
    const TCatalogProperty* FindProperty(const QString& name) const;
    const TCatalogMethod* FindMethod(const QString& name) const;
};

class TClassCatalog {
public:
    virtual ~TClassCatalog() = default;
    // The class's own members, none when no such class is known. May ask the server and raise its
    // errors (or the class loader's).
    virtual const TClassSummary* FindClass(const QString& name) = 0;
    // The names of the class list, in list order.
    virtual QStringList ClassListNames() const = 0;
};

// The name as the class list looks it up: normalised for the server's major version, and the
// retired "%Library.CacheString" read as "%String".
QString CatalogClassName(const QString& name, int majorVersion);

// The own members of a loaded class model.
TClassSummary ClassSummaryFromModel(const TCacheClass& cls);

} // namespace fenrik
