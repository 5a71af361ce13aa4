#pragma once
// What every feature may ask of the main window. A feature declares, in its own folder, a host
// interface that derives from this one and adds only what that feature needs; the main window
// implements them all, so they derive virtually and share one implementation of this part.

#include "frame/CommandState.h"

#include <string>

class QWidget;

namespace fenrik {

class TCommandRegistry;
class TDM;
class TServerRequests;
class TUserDialogs;
class TVRegistry;

// The status bar's panels, left to right.
enum class TStatusField : int {
    Text,  // the status text, taking what the others leave
    Gauge, // the progress gauge; it takes no text
    Spacer,
    Caps, // the Caps Lock and Num Lock marks
    Num,
    Lock,  // " RO " while the current document is read-only
    Dots,  // emptied when the editor page changes
    Caret, // the caret's line and column
    Last,
};

// The tabs of the editor page control, in the order they stand. A class and each kind of member
// have a "Basic" tab of their own.
enum class TEditorTab {
    PropertyBasic,
    MethodBasic,
    ParameterBasic,
    ClassBasic,
    MethodCode,
    DFMCode,
    Properties,
    Methods,
    QueryBasic,
    QueryText,
    Parameters,
    Queries,
    Storage,
    Design,
    ProjectOptions,
    GlobalView,
    RoutinesView,
    CSPsView,
};

// The editor page a tab shows; None for the class's pages that count as its "Basic" page.
TEditorPage EditorPageOfTab(TEditorTab tab);

class TFeatureHost {
public:
    virtual ~TFeatureHost() = default;

    // Texts are in the code page, like every server text.
    virtual void SetStatusPanelText(TStatusField panel, const std::string& text) = 0;
    // The gauge, TStatusField::Gauge.
    virtual void ShowProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void HideProgress() = 0;

    // Makes the page visible and current. TEditorPage::ClassPage is the class's "Basic" page.
    virtual void ShowLeftPage(TLeftPage page) = 0;
    virtual void ShowEditorPage(TEditorPage page) = 0;
    // A feature's page becomes a tab of the left (editor) page control, which owns it from then
    // on. The tab stands at its page's place whatever order the features are made in. A left
    // page starts hidden; an editor page's Tag tells whose node shows it.
    virtual void PlaceLeftPage(TLeftPage page, QWidget* widget, const char* caption) = 0;
    virtual void PlaceEditorPage(TEditorTab tab, QWidget* widget, const char* caption, int tag) = 0;
    // The widget placed for the tab; none while no feature has placed one.
    virtual QWidget* PlacedEditorPage(TEditorTab tab) const = 0;
    // The widget goes to the end of the window's palette toolbar, which owns it from then on.
    virtual void PlacePaletteWidget(QWidget* widget) = 0;

    // Where the feature registers what its commands do.
    virtual TCommandRegistry& CommandRegistry() = 0;
    // Something the commands' enabled state reads has changed.
    virtual void CommandsChanged() = 0;

    // The data module; raises when there is none.
    virtual TDM& DataModule() const = 0;
    virtual TUserDialogs& Dialogs() const = 0;

    // The class being edited, empty when none.
    virtual const std::string& CurrentClassName() const = 0;

    // The session: the connection every feature talks through, and the settings store.
    virtual TServerRequests& Server() = 0;
    virtual TVRegistry& Settings() = 0;
    // The server version as the window read it on connecting: never asked again. The number is
    // major plus minor / 10.
    virtual int ServerMajorVersion() = 0;
    virtual double GetServerVersionNumber() = 0;
    // The server has the project class: projects are kept through it.
    virtual bool ServerClassInstalled() const = 0;
    // The namespace the connection works in.
    virtual std::string ConnectionNamespace() const = 0;
    virtual TLeftPage LeftPageShown() const = 0;
    // The hourglass while a feature works; calls nest.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// The wait cursor for a scope.
class TWaitCursor {
public:
    explicit TWaitCursor(TFeatureHost& host) : host_(host) { host_.BeginWaitCursor(); }
    ~TWaitCursor() { host_.EndWaitCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TFeatureHost& host_;
};

} // namespace fenrik
