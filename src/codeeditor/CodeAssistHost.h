#pragma once
// What completion and parameter hints ask of the main window beyond every feature's host. The
// window implements it; tests answer it with fixed values.

#include "frame/FeatureHost.h"

#include <QString>
#include <QStringList>

namespace fenrik {

class TClassCatalog;
class TServerRequests;

struct TEditedClass {
    QString Name;        // empty when no class is being edited
    QString IncludeCode; // its include routines, comma-separated
    bool HasDesign = false;
};

class TCodeAssistHost : public virtual TFeatureHost {
public:
    virtual TEditedClass EditedClass() const = 0;
    // The formal spec (FormalSpec) of the method of the selected class-tree node; empty when none.
    virtual QString NodeMethodFormalSpec() const = 0;
    // The method code page ("Code") is the page shown.
    virtual bool MethodCodePageShown() const = 0;
    // The active editor is the method code editor.
    virtual bool ActiveEditorIsCodeEditor() const = 0;
    // The open project's "class=variable" lines; empty without a project.
    virtual QStringList AutoCreateLines() const = 0;
    virtual TClassCatalog& ClassCatalog() = 0;
    // None while not connected.
    virtual TServerRequests* Connection() = 0;
};

} // namespace fenrik
