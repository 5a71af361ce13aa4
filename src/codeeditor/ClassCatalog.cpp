/*
 * Builds Qt-string summaries of class models, finds their properties and methods by name, and
 * normalizes class names.
 */
#include "codeeditor/ClassCatalog.h"

#include "classmodel/CacheClass.h"
#include "platform/CodePage.h"
#include "serverlink/ServerText.h"

namespace fenrik {

// Compares names exactly, case included, and returns the first match or null. The pointer leads
// into the Properties vector, so changing that vector can invalidate it.
const TCatalogProperty* TClassSummary::FindProperty(const QString& name) const {
    for (const TCatalogProperty& p : Properties)
        if (p.Name == name)
            return &p;
    return nullptr;
}

const TCatalogMethod* TClassSummary::FindMethod(const QString& name) const {
    for (const TCatalogMethod& m : Methods)
        if (m.Name == name)
            return &m;
    return nullptr;
}

QString CatalogClassName(const QString& name, int majorVersion) {
    std::string n = NormalizeClassName(FromQString(name), majorVersion);
    // Gives this type the same name that '%String' normalizes to for the version, so the two
    // compare equal.
    if (n == "%Library.CacheString")
        n = NormalizeClassName("%String", majorVersion);
    return ToQString(n);
}

TClassSummary ClassSummaryFromModel(const TCacheClass& cls) {
    TClassSummary s;
    s.Name = ToQString(cls.Name);
    for (const auto& p : cls.Properties)
        s.Properties.push_back({ToQString(p.Name), ToQString(p.Type)});
    for (const auto& m : cls.Methods)
        s.Methods.push_back(
            {ToQString(m.Name), ToQString(m.FormalSpec), ToQString(m.ReturnType), m.ClassMethod});
    return s;
}

} // namespace fenrik
