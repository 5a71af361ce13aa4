#pragma once
// What completion knows of classes, answered from the class list: a registered class gives its
// own members (loaded first when it is not yet, as any selection would load it); any other class
// is read as a member summary, which registers nothing, so typing never adds a node to the tree.

#include "codeeditor/ClassCatalog.h"

#include <QString>
#include <map>

namespace fenrik {

class TClassListService;

class TClassListCatalog : public TClassCatalog {
public:
    TClassListCatalog(TClassListService& classes, TClassCatalog& others)
        : classes_(classes), others_(others) {}

    const TClassSummary* FindClass(const QString& name) override;
    QStringList ClassListNames() const override;

private:
    TClassListService& classes_;
    TClassCatalog& others_;
    // The summaries of registered classes as last asked for; a class's members may change between
    // two questions, so each question reads them again.
    std::map<QString, TClassSummary> listed_;
};

} // namespace fenrik
