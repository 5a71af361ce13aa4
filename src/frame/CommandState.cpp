#include "frame/CommandState.h"

namespace fenrik {

namespace {

bool IsTextEditorPage(const TCommandWindowState& s) {
    switch (s.editorPage) {
    case TEditorPage::MethodCode:
    case TEditorPage::QueryText:
    case TEditorPage::DFMCode:
        return s.leftPage == TLeftPage::Classes && s.classCurrent;
    case TEditorPage::RoutinesView:
        return s.leftPage == TLeftPage::Routines && s.documentTabOpen;
    case TEditorPage::CSPsView:
        return s.leftPage == TLeftPage::CSP && s.documentTabOpen;
    default:
        return false;
    }
}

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
    const bool design = s.editorPage == TEditorPage::Design;

    // Always there.
    for (TCommandId id :
         {TCommandId::NewClassForm, TCommandId::CompileDialog, TCommandId::RunForm, TCommandId::Exit,
          TCommandId::QueryViewer, TCommandId::About, TCommandId::Contents, TCommandId::Index})
        set(id, true);

    set(TCommandId::Save, classes);
    set(TCommandId::Compile, classes);
    set(TCommandId::Run, classes || left == TLeftPage::Project);
    set(TCommandId::DesignWindow, s.designTabVisible);

    // Each command is on exactly while its target is on screen.
    set(TCommandId::NewClass, classes);
    set(TCommandId::ApplyChanges, classShown);
    set(TCommandId::Delete, classShown);
    set(TCommandId::Close, DocumentTabShown(s));
    set(TCommandId::Refresh, classShown || DocumentTabShown(s));
    set(TCommandId::RefreshAll,
        classes || left == TLeftPage::Routines || left == TLeftPage::Globals || left == TLeftPage::CSP);
    const bool text = IsTextEditorPage(s);
    set(TCommandId::Find, text);
    set(TCommandId::SearchAgain, text);
    set(TCommandId::Replace, text);
    set(TCommandId::IncrementalSearch, false);

    const bool editing = classes || left == TLeftPage::Routines || left == TLeftPage::CSP ||
                         left == TLeftPage::ObjectInspector;
    set(TCommandId::Undo, editing);
    // The focused edit box or list is a target on any page; the design is one on its page.
    const bool focusEdit = s.focus == TFocusKind::EditBox || s.focus == TFocusKind::CodeEditor;
    const bool focusList = s.focus == TFocusKind::ListBox || s.focus == TFocusKind::ListView;
    set(TCommandId::Cut, editing || design || focusEdit);
    set(TCommandId::Paste, editing || design || focusEdit);
    set(TCommandId::Copy, editing || design || focusEdit || focusList);

    const bool inspector = left == TLeftPage::ObjectInspector;
    for (TCommandId id : {TCommandId::Align, TCommandId::Size, TCommandId::Scale, TCommandId::CreationOrder,
                          TCommandId::TabOrder})
        set(id, inspector);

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
