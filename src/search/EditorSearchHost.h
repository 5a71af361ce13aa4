#pragma once
// What Find, Search Again and Replace need of the main window beyond the document pages: the
// class editor whose methods they search, with its method code editor and page.

#include "documents/Documents.h"

namespace fenrik {

class TClassEditor;
class TSynEdit;

class TEditorSearchHost : public virtual TDocumentsHost {
public:
    virtual TClassEditor& ClassEditor() const = 0;
    virtual TSynEdit* MethodCodeEditor() const = 0;
    // The method code page has its tab among the editor pages (in front or not).
    virtual bool MethodCodeTabVisible() const = 0;
};

} // namespace fenrik
