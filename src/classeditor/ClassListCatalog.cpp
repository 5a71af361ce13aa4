/*
 * Answers completion from the registered classes first and passes a name not registered there on
 * to the other catalog.
 */
#include "classeditor/ClassListCatalog.h"

#include "classeditor/ClassListService.h"
#include "classmodel/CacheClass.h"
#include "platform/CodePage.h"

namespace fenrik {

const TClassSummary* TClassListCatalog::FindClass(const QString& name) {
    const std::string wanted = FromQString(name);
    TCacheClass* cls = classes_.FindRegisteredClass(wanted);
    if (!cls)
        return others_.FindClass(name);
    if (!cls->FullyLoaded)
        classes_.LoadClass(cls->Name, false);
    // Entries of a std::map do not move, so a returned pointer outlives questions about other
    // classes; asking for the same class again overwrites its summary in place.
    TClassSummary& summary = listed_[ToQString(cls->Name)];
    summary = ClassSummaryFromModel(*cls);
    return &summary;
}

QStringList TClassListCatalog::ClassListNames() const {
    QStringList names;
    for (const QString& line : ToQString(classes_.GetClassNamesText()).split(QStringLiteral("\r\n")))
        if (!line.isEmpty())
            names << line;
    return names;
}

} // namespace fenrik
