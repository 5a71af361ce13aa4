#include "frame/CommandState.h"

namespace fenrik {

namespace {

bool DocumentTabShown(const TCommandWindowState& s) {
    return s.documentTabOpen &&
           ((s.leftPage == TLeftPage::Routines && s.editorPage == TEditorPage::RoutinesView) ||
            (s.leftPage == TLeftPage::CSP && s.editorPage == TEditorPage::CSPsView));
}

} // namespace

TCommandState UpdateCommandState(const TCommandWindowState& s) {
    TCommandState out;
    auto set = [&](TCommandId id, bool on) { out.enabled.set(static_cast<std::size_t>(id), on); };
    const TLeftPage left = s.leftPage;
    const bool classes = left == TLeftPage::Classes;
    const bool classShown = classes && s.classCurrent;
    const bool design = s.editorPage == TEditorPage::Design && s.designTabVisible;

    // Always there.
    for (TCommandId id : {TCommandId::NewClassForm, TCommandId::CompileDialog, TCommandId::RunForm,
                          TCommandId::Exit, TCommandId::QueryViewer, TCommandId::About, TCommandId::Contents,
                          TCommandId::Index, TCommandId::EventLog, TCommandId::FormWizard})
        set(id, true);

    // Without class pages (an empty class tree) the class commands have no target.
    const bool classPages = classes && s.classPagesShown;
    set(TCommandId::Save, classPages);
    set(TCommandId::Compile, classPages);
    set(TCommandId::Run, (classPages && s.formClassCurrent) || left == TLeftPage::Project);
    set(TCommandId::DesignWindow, s.designTabVisible);

    // Each command is on exactly while its target is on screen.
    set(TCommandId::NewClass, classPages);
    // On a routine or CSP tab it saves that document.
    set(TCommandId::ApplyChanges, (classShown && s.classPagesShown) || DocumentTabShown(s));
    // The routine, global and CSP lists: Delete removes the item selected there.
    const bool documentList =
        left == TLeftPage::Routines || left == TLeftPage::Globals || left == TLeftPage::CSP;
    set(TCommandId::Delete,
        (classShown && s.classPagesShown) || (classes && s.classLoadFailed) || documentList);
    // On the Project tab Save, Delete and Refresh act on the open project and its selected node.
    const bool project = left == TLeftPage::Project && s.projectOpen;
    if (project) {
        set(TCommandId::Save, true);
        set(TCommandId::Delete, true);
    }
    set(TCommandId::Close, DocumentTabShown(s));
    // The global viewer reads its reference again, whatever it shows.
    set(TCommandId::Refresh, classShown || DocumentTabShown(s) || left == TLeftPage::Globals || project);
    set(TCommandId::RefreshAll,
        classes || left == TLeftPage::Routines || left == TLeftPage::Globals || left == TLeftPage::CSP);
    // With a class shown, the search goes through its methods whichever page shows, also from the
    // class tree; a routine or CSP tab searches its own text.
    const bool text = classes ? classShown && s.classPagesShown : DocumentTabShown(s);
    set(TCommandId::Find, text);
    set(TCommandId::SearchAgain, text);
    set(TCommandId::Replace, text);
    set(TCommandId::IncrementalSearch, false);

    // A class that is read-only in this run, or a system class, is neither changed nor saved.
    const bool classLocked = (classes || left == TLeftPage::ObjectInspector) && !s.classCanModify;
    if (classLocked) {
        for (TCommandId id : {TCommandId::Save, TCommandId::ApplyChanges})
            set(id, false);
        if (!s.classLoadFailed)
            set(TCommandId::Delete, false);
    }

    const bool editing = classes || left == TLeftPage::Routines || left == TLeftPage::CSP ||
                         left == TLeftPage::ObjectInspector;
    set(TCommandId::Undo, editing && !classLocked);
    const bool clipboardPage = editing && (s.classPagesShown || !classes);
    // The focused edit box or list is a target on any page; the design is one on its page.
    const bool focusEdit = s.focus == TFocusKind::EditBox || s.focus == TFocusKind::CodeEditor;
    const bool focusList = s.focus == TFocusKind::ListBox || s.focus == TFocusKind::ListView;
    set(TCommandId::Cut, !classLocked && (clipboardPage || design || focusEdit));
    set(TCommandId::Paste, !classLocked && (clipboardPage || design || focusEdit));
    set(TCommandId::Copy, clipboardPage || design || focusEdit || focusList);

    const bool inspector = left == TLeftPage::ObjectInspector;
    for (TCommandId id : {TCommandId::Align, TCommandId::Size, TCommandId::Scale, TCommandId::CreationOrder,
                          TCommandId::TabOrder})
        set(id, inspector);

    // Commands without an entry that choose their targets in a dialog of their own; "Classes..."
    // and Save As stay off in this edition.
    for (TCommandId id : {TCommandId::CompileOptions, TCommandId::CompileRoutines, TCommandId::DeleteGlobals,
                          TCommandId::DeleteRoutines, TCommandId::DeleteCSPFiles, TCommandId::Options,
                          TCommandId::DeleteClasses, TCommandId::ImportXML, TCommandId::ExportSelected})
        set(id, true);

    // New, Open, Delete and Import need no open project; the others act on it.
    for (TCommandId id : {TCommandId::ProjectNew, TCommandId::ProjectOpen, TCommandId::ProjectDelete,
                          TCommandId::ProjectImport})
        set(id, true);
    set(TCommandId::ProjectClose, s.projectOpen);
    set(TCommandId::ProjectSave, s.projectOpen);
    set(TCommandId::ProjectExport, s.projectOpen && s.projectExportable);

    set(TCommandId::ViewClasses, true);
    out.viewClassesChecked = classes;
    return out;
}

bool EditorPopupCloseVisible(TLeftPage leftPage) {
    return leftPage != TLeftPage::Classes;
}

TClipboardRoute RouteClipboard(TEditorPage page, TFocusKind focus, TClipboardOp op) {
    if (page == TEditorPage::Design)
        return TClipboardRoute::Designer;
    switch (focus) {
    case TFocusKind::None:
        return TClipboardRoute::None;
    case TFocusKind::EditBox:
    case TFocusKind::CodeEditor:
        return TClipboardRoute::Selection;
    case TFocusKind::ClassTree:
        return TClipboardRoute::ClassTree;
    case TFocusKind::ListBox:
    case TFocusKind::ListView:
        return op == TClipboardOp::Copy ? TClipboardRoute::AllItems : TClipboardRoute::ControlMessage;
    case TFocusKind::Other:
        return TClipboardRoute::ControlMessage;
    }
    return TClipboardRoute::None;
}

} // namespace fenrik
