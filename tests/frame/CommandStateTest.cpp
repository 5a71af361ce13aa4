/*
 * Checks which commands are enabled for a given state of the window, and where a clipboard
 * operation goes. Small helpers build a TCommandWindowState from the left page, the editor page
 * and a few flags; UpdateCommandState turns it into a TCommandState, which is compared with a
 * table of expected sets. The routing of clipboard operations, the Close item of the editor's
 * popup and the project commands have tests of their own, since the table does not cover them.
 */
#include "frame/CommandState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace fenrik;

namespace {

using C = TCommandId;
using L = TLeftPage;
using E = TEditorPage;

// The commands whose state depends on the window; the others are always on.
const C kVarying[] = {C::Save,     C::Compile,
                      C::Run,      C::DesignWindow,
                      C::NewClass, C::ApplyChanges,
                      C::Delete,   C::Close,
                      C::Refresh,  C::RefreshAll,
                      C::Find,     C::SearchAgain,
                      C::Replace,  C::IncrementalSearch,
                      C::Undo,     C::Cut,
                      C::Copy,     C::Paste,
                      C::Align,    C::Size,
                      C::Scale,    C::CreationOrder,
                      C::TabOrder};

// The enabled set is complete for the commands in kVarying: one that is missing from it must be
// off, not merely unchecked.
struct Row {
    const char* name;
    TCommandWindowState state;
    std::set<C> enabled;
    bool viewClassesChecked;
};

// Fields without a parameter keep the defaults of TCommandWindowState. The wrappers below change
// those, so that a row names just what is unusual about it.
TCommandWindowState S(L left, E page, bool classCurrent = false, bool tabOpen = false, bool designTab = false,
                      TFocusKind focus = TFocusKind::None) {
    TCommandWindowState s;
    s.leftPage = left;
    s.editorPage = page;
    s.classCurrent = classCurrent;
    s.documentTabOpen = tabOpen;
    s.designTabVisible = designTab;
    s.focus = focus;
    return s;
}

// Clears the design tab together with the class pages. On the Classes page this takes away Save,
// Compile and Run, among others, and leaves Undo and RefreshAll.
TCommandWindowState NoClassPages(TCommandWindowState s) {
    s.classPagesShown = false;
    s.designTabVisible = false;
    return s;
}

// On the Classes page without class pages this enables Delete, so a class that cannot be read can
// still be removed. The Routines page is not affected: its row equals the one without a tab.
TCommandWindowState LoadFailed(TCommandWindowState s) {
    s.classLoadFailed = true;
    return s;
}

// Takes Run away on the Classes page only; the Project page keeps it.
TCommandWindowState NoFormClass(TCommandWindowState s) {
    s.formClassCurrent = false;
    return s;
}

// Adds Save, Delete and Refresh to the Project page, which otherwise has only Run.
TCommandWindowState ProjectOpen(TCommandWindowState s) {
    s.projectOpen = true;
    return s;
}

// For a loaded class this removes Save, ApplyChanges, Delete, Undo, Cut and Paste, while Compile,
// Run and Copy stay. If the class failed to load, Delete stays on as well.
TCommandWindowState ReadOnlyClass(TCommandWindowState s) {
    s.classCanModify = false;
    return s;
}

const std::set<C> kEditing = {C::Undo, C::Cut, C::Copy, C::Paste};
// On with the Classes page even before a class is chosen; kClassLoaded joins it once one is
// current.
const std::set<C> kClassBase = {C::Save, C::Compile, C::Run, C::NewClass, C::RefreshAll};
const std::set<C> kClassLoaded = {C::ApplyChanges, C::Delete, C::Refresh};
// Needs something to search in: a current class, or an open tab on the Routines and CSP pages.
const std::set<C> kSearch = {C::Find, C::SearchAgain, C::Replace};
// Expected only with the inspector on the left and the design page open. The Classes page beside
// the same design does not enable them.
const std::set<C> kArrange = {C::Align, C::Size, C::Scale, C::CreationOrder, C::TabOrder};

std::set<C> operator+(std::set<C> a, const std::set<C>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Plus and minus bind equally and from the left, so a subtraction at the end of a row applies to
// the whole sum before it: Run, which comes from kClassBase, is taken out of everything.
std::set<C> operator-(std::set<C> a, const std::set<C>& b) {
    for (C c : b)
        a.erase(c);
    return a;
}

// Built at program start from the sets above. Initialization follows the order in the file, so
// those sets must stay in front of this table.
const Row kRows[] = {
    {"classes, no class yet", S(L::Classes, E::None), kClassBase + kEditing, true},
    {"classes, class pages", S(L::Classes, E::ClassPage, true),
     kClassBase + kEditing + kClassLoaded + kSearch, true},
    {"classes, method code", S(L::Classes, E::MethodCode, true),
     kClassBase + kEditing + kClassLoaded + kSearch, true},
    {"classes, query text", S(L::Classes, E::QueryText, true), kClassBase + kEditing + kClassLoaded + kSearch,
     true},
    {"classes, design text", S(L::Classes, E::DFMCode, true, false, true),
     kClassBase + kEditing + kClassLoaded + kSearch + std::set<C>{C::DesignWindow}, true},
    {"classes, storage", S(L::Classes, E::Storage, true), kClassBase + kEditing + kClassLoaded + kSearch,
     true},
    {"classes, design", S(L::Classes, E::Design, true, false, true),
     kClassBase + kEditing + kClassLoaded + kSearch + std::set<C>{C::DesignWindow}, true},
    {"inspector, design", S(L::ObjectInspector, E::Design, true, false, true),
     kEditing + kArrange + std::set<C>{C::DesignWindow}, false},
    // The lists' Delete removes their selected item; Refresh reads the open document again.
    {"routines, no tab", S(L::Routines, E::RoutinesView), kEditing + std::set<C>{C::RefreshAll, C::Delete},
     false},
    {"routines, a tab", S(L::Routines, E::RoutinesView, false, true),
     kEditing + kSearch + std::set<C>{C::RefreshAll, C::Close, C::Refresh, C::ApplyChanges, C::Delete},
     false},
    {"CSP, no tab", S(L::CSP, E::CSPsView), kEditing + std::set<C>{C::RefreshAll, C::Delete}, false},
    {"CSP, a tab", S(L::CSP, E::CSPsView, false, true),
     kEditing + kSearch + std::set<C>{C::RefreshAll, C::Close, C::Refresh, C::ApplyChanges, C::Delete},
     false},
    {"globals", S(L::Globals, E::GlobalView), {C::RefreshAll, C::Refresh, C::Delete}, false},
    {"project", S(L::Project, E::ProjectOptions), {C::Run}, false},
    {"project, a project open",
     ProjectOpen(S(L::Project, E::ProjectOptions)),
     {C::Run, C::Save, C::Delete, C::Refresh},
     false},
    {"classes, empty tree",
     NoClassPages(S(L::Classes, E::MethodCode, true)),
     {C::Undo, C::RefreshAll, C::Refresh},
     true},
    {"classes, empty tree, an edit box",
     NoClassPages(S(L::Classes, E::None, false, false, false, TFocusKind::EditBox)),
     {C::Undo, C::RefreshAll, C::Cut, C::Copy, C::Paste},
     true},
    {"classes, load failed",
     LoadFailed(NoClassPages(S(L::Classes, E::None))),
     {C::Undo, C::RefreshAll, C::Delete},
     true},
    {"classes, no form class", NoFormClass(S(L::Classes, E::ClassPage, true)),
     kClassBase + kEditing + kClassLoaded + kSearch - std::set<C>{C::Run}, true},
    {"project, no form class", NoFormClass(S(L::Project, E::ProjectOptions)), {C::Run}, false},
    {"routines, load failed", LoadFailed(S(L::Routines, E::RoutinesView)),
     kEditing + std::set<C>{C::RefreshAll, C::Delete}, false},
    // A class read-only in this run, or a system class: nothing that changes or saves it.
    {"classes, read-only class, method code", ReadOnlyClass(S(L::Classes, E::MethodCode, true)),
     std::set<C>{C::Compile, C::Run, C::NewClass, C::RefreshAll, C::Refresh, C::Copy} + kSearch, true},
    {"classes, read-only class, an edit box",
     ReadOnlyClass(S(L::Classes, E::ClassPage, true, false, false, TFocusKind::EditBox)),
     std::set<C>{C::Compile, C::Run, C::NewClass, C::RefreshAll, C::Refresh, C::Copy} + kSearch, true},
    {"inspector, read-only class, design", ReadOnlyClass(S(L::ObjectInspector, E::Design, true, false, true)),
     kArrange + std::set<C>{C::DesignWindow, C::Copy}, false},
    {"classes, read-only class that failed to load",
     ReadOnlyClass(LoadFailed(NoClassPages(S(L::Classes, E::None)))),
     {C::RefreshAll, C::Delete},
     true},
    {"routines, the class gate does not apply", ReadOnlyClass(S(L::Routines, E::RoutinesView, false, true)),
     kEditing + kSearch + std::set<C>{C::RefreshAll, C::Close, C::Refresh, C::ApplyChanges, C::Delete},
     false},
};

// Turns a set into text so that a failure shows command names. Sets iterate in sorted order, so
// equal sets give equal texts.
std::string Names(const std::set<C>& set) {
    std::string out;
    for (C c : set)
        out += std::string(CommandInfo(c).name) + " ";
    return out;
}

TEST(CommandState, EnabledCommandsForEveryPageCombination) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const TCommandState state = UpdateCommandState(row.state);
        // Collects from kVarying only. A command whose state starts to depend on the window must
        // be added there, or the rows will not notice it.
        std::set<C> got;
        for (C c : kVarying)
            if (state.Enabled(c))
                got.insert(c);
        EXPECT_EQ(Names(got), Names(row.enabled));
        EXPECT_EQ(state.viewClassesChecked, row.viewClassesChecked);
        for (C c : {C::NewClassForm, C::CompileDialog, C::RunForm, C::Exit})
            EXPECT_TRUE(state.Enabled(c));
        // Off in each row, although it is listed in kVarying.
        EXPECT_FALSE(state.Enabled(C::IncrementalSearch));
        // Delete > Classes... is never switched off; Close All and the Class menu's New items are.
        EXPECT_TRUE(state.Enabled(C::DeleteClasses));
        EXPECT_FALSE(state.Enabled(C::CloseAll));
        EXPECT_FALSE(state.Enabled(C::NewIndex));
    }
}

TEST(CommandState, ShortcutsComeBackAfterLeavingAndReturningToAPage) {
    const auto method = S(L::Classes, E::MethodCode, true);
    const TCommandState before = UpdateCommandState(method);
    // The result is dropped on purpose: the call would reveal any state carried over from one call
    // to the next.
    UpdateCommandState(S(L::Globals, E::GlobalView));
    const TCommandState after = UpdateCommandState(method);
    EXPECT_EQ(before.enabled, after.enabled);
    for (C c : {C::NewClass, C::Save, C::Find, C::SearchAgain, C::Delete, C::Replace})
        EXPECT_TRUE(after.Enabled(c));
}

// The Globals page alone enables no clipboard command, so whatever is on here comes from the
// focus: Copy for a list, and Cut, Copy and Paste for an edit box. Undo does not follow the focus.
TEST(CommandState, FocusedEditBoxOrListIsAClipboardTargetOnAnyPage) {
    const auto onGlobals = [](TFocusKind focus) {
        return UpdateCommandState(S(L::Globals, E::GlobalView, false, false, false, focus));
    };
    const TCommandState list = onGlobals(TFocusKind::ListView);
    EXPECT_TRUE(list.Enabled(C::Copy));
    EXPECT_FALSE(list.Enabled(C::Cut));
    EXPECT_FALSE(list.Enabled(C::Paste));
    const TCommandState edit = onGlobals(TFocusKind::EditBox);
    EXPECT_TRUE(edit.Enabled(C::Cut) && edit.Enabled(C::Copy) && edit.Enabled(C::Paste));
    EXPECT_FALSE(edit.Enabled(C::Undo));
}

TEST(CommandState, ClipboardRoute) {
    using R = TClipboardRoute;
    using F = TFocusKind;
    using O = TClipboardOp;
    // The design page comes before the focus: Paste goes to the designer even from an edit box.
    // For a list the operation decides, since Copy takes all items while Paste is passed on as a
    // message to the control.
    struct Case {
        E page;
        F focus;
        O op;
        R route;
    } cases[] = {
        {E::Design, F::EditBox, O::Paste, R::Designer},
        {E::Design, F::None, O::Copy, R::Designer},
        {E::MethodCode, F::None, O::Copy, R::None},
        {E::MethodCode, F::CodeEditor, O::Cut, R::Selection},
        {E::GlobalView, F::EditBox, O::Copy, R::Selection},
        {E::ClassPage, F::ClassTree, O::Paste, R::ClassTree},
        {E::GlobalView, F::ListView, O::Copy, R::AllItems},
        {E::GlobalView, F::ListView, O::Paste, R::ControlMessage},
        {E::None, F::ListBox, O::Copy, R::AllItems},
        {E::None, F::Other, O::Copy, R::ControlMessage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteClipboard(c.page, c.focus, c.op), c.route)
            << static_cast<int>(c.page) << "/" << static_cast<int>(c.focus) << "/" << static_cast<int>(c.op);
}

// Routines and CSP pages hold documents in tabs that can be closed, which the Classes page does
// not.
TEST(CommandState, EditorPopupShowsCloseOnlyForDocuments) {
    EXPECT_FALSE(EditorPopupCloseVisible(L::Classes));
    EXPECT_TRUE(EditorPopupCloseVisible(L::Routines));
    EXPECT_TRUE(EditorPopupCloseVisible(L::CSP));
}

} // namespace

// These commands are not in kVarying, so the big table says nothing about them. A new project can
// be closed and saved, but it cannot be exported until it is exportable too.
TEST(CommandState, ProjectCommandsFollowTheOpenProject) {
    struct Case {
        const char* name;
        bool open, exportable;
        std::set<C> enabled;
    };
    const std::set<C> always = {C::ProjectNew, C::ProjectOpen, C::ProjectDelete, C::ProjectImport};
    const Case cases[] = {
        {"no project", false, false, always},
        {"a new project", true, false, always + std::set<C>{C::ProjectClose, C::ProjectSave}},
        {"an opened or saved project", true, true,
         always + std::set<C>{C::ProjectClose, C::ProjectSave, C::ProjectExport}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left page must make no difference, so each case is repeated on three of them with
        // the same expected set.
        for (L page : {L::Classes, L::Project, L::Routines}) {
            TCommandWindowState s = S(page, E::None);
            s.projectOpen = c.open;
            s.projectExportable = c.exportable;
            const TCommandState state = UpdateCommandState(s);
            std::set<C> got;
            for (C id : {C::ProjectNew, C::ProjectOpen, C::ProjectClose, C::ProjectSave, C::ProjectDelete,
                         C::ProjectExport, C::ProjectImport})
                if (state.Enabled(id))
                    got.insert(id);
            EXPECT_EQ(Names(got), Names(c.enabled));
        }
    }
}
