#pragma once
// What the class editor needs of the main window beyond every feature's host: the document
// objects of the left pages (it registers the class pages'), the server and the settings, the server version
// the window read, the start class, the editor page control by its pages' tags, the left pages, the wait
// cursor and the class filter.

#include "documents/Documents.h"
#include "frame/FeatureHost.h"

#include <string>

namespace fenrik {

class TFilterControl;
class TFilterState;

class TClassEditorHost : public virtual TDocumentsHost {
public:
    // Progress of a class load or save: a text with one "%s" for the class, and a percentage.
    virtual void ShowClassProgress(const std::string& text, const std::string& className, int percent) = 0;
    // The start class, as the connection dialog gave it.
    virtual std::string StartClassName() const = 0;
    // The class the class pages edit; every feature hears of a change.
    virtual void SetCurrentClassName(const std::string& className) = 0;

    // The editor page control: the pages whose tag is the tag are shown with their tabs, every
    // other page is hidden; a current page that went is replaced by the first shown one.
    virtual void ShowEditorPagesOfTag(int tag) = 0;
    virtual void SetEditorPageVisible(TEditorPage page, bool visible) = 0;
    virtual void HideEditorPages() = 0;
    // Makes the "Basic" page of a class (0), property (1), method (2), parameter (3) or query (4)
    // the current page.
    virtual void ActivateBasicPage(int tag) = 0;
    virtual TEditorPage EditorPageShown() const = 0;
    virtual void SetLeftPageVisible(TLeftPage page, bool visible) = 0;
    // The palette on the Design page, the output window away meanwhile.
    virtual void UpdateLayout() = 0;

    // The filter box above the class tree, and its drop-down history. The class editor makes the box
    // on its Classes page and hands it over before anything asks for it.
    virtual void SetClassFilter(TFilterControl* filter) = 0;
    virtual TFilterState& ClassFilter() = 0;
    virtual void AddClassFilterHistory(const std::string& text) = 0;
};

} // namespace fenrik
