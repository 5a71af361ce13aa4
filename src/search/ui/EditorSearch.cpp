/*
 * Runs Find, Search Again and Replace against a target picked mainly from the widget that has the
 * focus. Find and Replace show their dialog, copy the accepted settings into the shared search
 * record and then search; the search step leaves a one-based position in that record, and the show
 * step turns it into an editor selection. Search Again skips the dialog and relies on what the
 * previous search left behind. Globals tree searches keep their text apart from the record, so
 * they do not disturb it.
 */
#include "search/ui/EditorSearch.h"

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "codeeditor/ui/EditorReplace.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "search/EditorSearchHost.h"
#include "search/ui/FindForm.h"
#include "search/ui/ReplaceForm.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace fenrik {

namespace {

QString JoinedCode(const TCacheMethod& method) {
    return ToQString(method.Code.Text());
}

// The items of a tree in display order.
void Walk(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
    // The parent goes in before its children, and collapsed branches are walked too.
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i)
        Walk(item->child(i), out);
}

} // namespace

// The handlers capture this object, so the registry must not run them once it is destroyed.
TEditorSearch::TEditorSearch(TEditorSearchHost& host, TFindRec& record, QWidget* window)
    : QObject(window), window_(host), rec_(record), findForm_(new TFindForm(window)),
      replaceForm_(new TReplaceForm(window)) {
    TCommandRegistry& commands = window_.CommandRegistry();
    commands.SetHandler(TCommandId::Find, [this] { miFindClick(); });
    commands.SetHandler(TCommandId::SearchAgain, [this] { miSearchAgainClick(); });
    commands.SetHandler(TCommandId::Replace, [this] { ReplaceClick(); });
}

TEditorSearch::~TEditorSearch() = default;

// Gives a node only when it is a method node that really carries a method. Callers rely on this
// and dereference NodeMethod() of the result without another check.
TClassTreeNode* TEditorSearch::SelectedMethodNode() const {
    TClassTreeNode* node = window_.ClassEditor().Explorer().ClassTree().Selected();
    return node && NodeKind(node) == TClassNodeKind::Method && NodeMethod(node->Data()) ? node : nullptr;
}

// The window's state carries no focus (the commands add it), so ask the registry's test directly.
bool TEditorSearch::ClassTreeFocused() const {
    return window_.CommandRegistry().IsClassTree(QApplication::focusWidget());
}

// The editor the page shown searches in, while it has the focus.
TSynEdit* TEditorSearch::DocumentEditor() const {
    // The page supplies a plain QObject, so the cast also yields null for a focused search target
    // that is not a TSynEdit.
    QObject* editor = window_.Documents().Page(window_.LeftPageShown()).SearchEditor();
    return editor && editor == QApplication::focusWidget() ? qobject_cast<TSynEdit*>(editor) : nullptr;
}

// With the lines "ab" and "cd" and the selection starting at "c", the offset is 4 (two letters
// plus CR LF) and the result is 5.
int TEditorSearch::SelectionStart() const {
    TSynEditBuffer buffer(*window_.MethodCodeEditor());
    return TLineOffsets(buffer.Lines()).Offset(buffer.BlockBegin()) + 1;
}

// Takes a snapshot of the cached code of the class's methods in folder order. An absent folder
// gives an empty list, which the callers treat as nothing found.
std::vector<TEditorSearch::TMethodText> TEditorSearch::ClassMethods() const {
    std::vector<TMethodText> methods;
    TClassExplorer& explorer = window_.ClassEditor().Explorer();
    const std::string& className = window_.CurrentClassName();
    TClassTreeNode* folder =
        explorer.FindClassTreeNode(TClassNodeKind::Methods, className, nullptr, text::kMethodsFolder);
    if (!folder)
        return methods;
    for (int i = 0; i < folder->Count(); ++i) {
        TClassTreeNode* node = folder->Child(i);
        // Children that carry no method are skipped, so the list can be shorter than the folder.
        if (const TCacheMethod* method = NodeMethod(node->Data()))
            methods.push_back({node, method->Name, JoinedCode(*method)});
    }
    return methods;
}

void TEditorSearch::NotFound(const QString& text) {
    window_.Dialogs().MessageDlg(FromQString(FormatText(text::kSearchNotFound, {text})),
                                 TMsgDlgType::mtInformation, mbOK, "");
}

// The offset is zero-based, while the record's positions are one-based, so callers subtract one
// first. The selection's second coordinate is where the caret ends up: after the match for a
// forward search, before it for a backward one, so that a repeat moves on in the same direction.
void TEditorSearch::SelectInEditor(TSynEdit* editor, int offset, int length, bool caretAtEnd) {
    TSynEditBuffer buffer(*editor);
    const TLineOffsets offsets(buffer.Lines());
    const TBufferCoord start = offsets.Coord(offset), end = offsets.Coord(offset + length);
    if (caretAtEnd)
        buffer.SetSelection(start, end);
    else
        buffer.SetSelection(end, start);
    editor->setFocus();
}

// ---- method code -------------------------------------------------------------------------------

bool TEditorSearch::FindInMethodCode(const QString& text, int origin, bool backward, int scope,
                                     bool caseSensitive, bool wholeWords) {
    // SearchAgainInMethodCode passes the record's own fields, so text may be rec_.Text itself. Do
    // not clear the record before these assignments, or the repeated search would lose its text.
    rec_.Text = text;
    rec_.Origin = origin;
    rec_.Backward = backward;
    rec_.Scope = scope;
    rec_.CaseSensitive = caseSensitive;
    rec_.WholeWords = wholeWords;
    rec_.ClassName.clear();
    rec_.MethodName.clear();
    // A failed search leaves the names empty and the position at 0; they are filled in again only
    // on a match.
    rec_.Position = 0;
    TSynEdit* code = window_.MethodCodeEditor();
    TClassTreeNode* selected = SelectedMethodNode();
    if (scope == 1) {
        if (!selected)
            return false;
        const QString all = EditorText(TSynEditBuffer(*code));
        const bool pageShown = window_.MethodCodeTabVisible();
        // The selection counts only when the method code page is showing and the search starts
        // from the cursor. Otherwise s stays 0 and the whole method is searched.
        const int s = pageShown && origin == 0 ? std::clamp(SelectionStart(), 0, int(all.size())) : 0;
        // Zero has to be handled first, because left(0) would give a backward search nothing to
        // look in.
        const QStringView seen = s == 0     ? QStringView(all)
                                 : backward ? QStringView(all).left(s)
                                            : QStringView(all).mid(s);
        const int at = MatchAt(text, seen, wholeWords, caseSensitive, backward);
        if (at == 0)
            return false;
        rec_.ClassName = window_.CurrentClassName();
        rec_.MethodName = NodeMethod(selected->Data())->Name;
        // MatchAt counts from 1 within the part it was given. A forward search dropped the first s
        // characters, so they are added back: with s = 5 and a match at 3, the position is 8. A
        // backward search kept the start of the text and needs no shift.
        rec_.Position = at + (backward ? 0 : s);
        return true;
    }
    // Global scope stops at the first method with a match. Reversing the list makes a backward
    // search begin with the last method.
    std::vector<TMethodText> methods = ClassMethods();
    if (backward)
        std::reverse(methods.begin(), methods.end());
    for (const TMethodText& m : methods) {
        int shift = 0;
        QString seen = m.Code;
        // The selected method is read from the editor instead of the cache, and from the selection
        // start onwards; the other methods are searched whole. With the selection at offset 10, s
        // is 11, ten characters are cut and shift is 10, so a match at the very start of the rest
        // gets position 11.
        if (m.Node == selected) {
            const QString all = EditorText(TSynEditBuffer(*code));
            const int s = std::clamp(SelectionStart(), 1, int(all.size()) + 1);
            seen = all.mid(s - 1);
            shift = s - 1;
        }
        const int at = MatchAt(text, seen, wholeWords, caseSensitive, backward);
        if (at > 0) {
            rec_.ClassName = window_.CurrentClassName();
            rec_.MethodName = m.Name;
            rec_.Position = at + shift;
            return true;
        }
    }
    return false;
}

// Looks in the rest of the selected method first and then, in global scope, in the methods that
// follow it in search order. It does not wrap round to the methods before it.
bool TEditorSearch::SearchAgainInMethodCode() {
    TClassTreeNode* selected = SelectedMethodNode();
    // With no method selected there is no place to continue from, so the search runs again from
    // the beginning with the same settings.
    if (!selected)
        return FindInMethodCode(rec_.Text, rec_.Origin, rec_.Backward, rec_.Scope, rec_.CaseSensitive,
                                rec_.WholeWords);
    const QString all = EditorText(TSynEditBuffer(*window_.MethodCodeEditor()));
    // The one-based selection start, used below as a zero-based index, points one character past
    // the start of the selection. That keeps a forward repeat from finding the selected match
    // again: in "ab ab" with the first "ab" selected, s is 1, the rest is "b ab", the match is at
    // 3 and the position becomes 4.
    const int s = std::clamp(SelectionStart(), 0, int(all.size()));
    int position = 0;
    if (!rec_.Backward) {
        const int at =
            MatchAt(rec_.Text, QStringView(all).mid(s), rec_.WholeWords, rec_.CaseSensitive, false);
        position = at > 0 ? s + at : 0;
    } else {
        // The nearest match that starts before the selected one, never that one itself.
        position = MatchStartingBefore(rec_.Text, all, s - 1, rec_.WholeWords, rec_.CaseSensitive) + 1;
    }
    if (position > 0) {
        rec_.ClassName = window_.CurrentClassName();
        rec_.MethodName = NodeMethod(selected->Data())->Name;
        rec_.Position = position;
        return true;
    }
    // Any scope but 0 is confined to the selected method, so the search ends here.
    if (rec_.Scope != 0)
        return false;
    std::vector<TMethodText> methods = ClassMethods();
    if (rec_.Backward)
        std::reverse(methods.begin(), methods.end());
    // Methods up to and including the selected one are passed over. The list is already reversed
    // for a backward search, so "after" means earlier in the folder in that case.
    bool after = false;
    for (const TMethodText& m : methods) {
        if (m.Node == selected) {
            after = true;
            continue;
        }
        if (!after)
            continue;
        // These methods are not in the editor, so their cached code is searched from end to end
        // and the position needs no shift.
        const int at = MatchAt(rec_.Text, m.Code, rec_.WholeWords, rec_.CaseSensitive, rec_.Backward);
        if (at > 0) {
            rec_.ClassName = window_.CurrentClassName();
            rec_.MethodName = m.Name;
            rec_.Position = at;
            return true;
        }
    }
    return false;
}

// Expects a successful search to have filled in the class, method and position. The method's node
// is selected before anything is marked, because all methods share one code editor and the
// position belongs to this method's text. If the node is gone or cannot be selected, the editor is
// left alone.
void TEditorSearch::ShowFoundInMethod() {
    TClassExplorer& explorer = window_.ClassEditor().Explorer();
    TClassTreeNode* node =
        explorer.FindClassTreeNode(TClassNodeKind::Method, rec_.ClassName, nullptr, rec_.MethodName);
    if (!node)
        return;
    if (node != explorer.ClassTree().Selected() && !explorer.SelectNode(node))
        return;
    window_.ShowEditorPage(TEditorPage::MethodCode);
    SelectInEditor(window_.MethodCodeEditor(), rec_.Position - 1, int(rec_.Text.size()), !rec_.Backward);
}

void TEditorSearch::ShowFoundInEditor(TSynEdit* editor) {
    // A forward search from the cursor reports its position relative to the caret, so the caret's
    // offset is added: StartOffset 20 and Position 3 give offset 22. In the other cases the
    // position already counts from the start of the text.
    const int offset = rec_.Position - 1 + (!rec_.Backward && rec_.Origin == 0 ? rec_.StartOffset : 0);
    SelectInEditor(editor, offset, int(rec_.Text.size()), !rec_.Backward);
}

// ---- globals tree ------------------------------------------------------------------------------

void TEditorSearch::FindInGlobalTree(QTreeWidget* tree, bool first) {
    QTreeWidgetItem* current = tree->currentItem();
    if (!current)
        return;
    if (first) {
        // Scope and origin have no meaning for captions. They are enabled again before the result
        // is looked at, so that a cancelled dialog does not leave them disabled.
        findForm_->rgScope->setEnabled(false);
        findForm_->rgOrigin->setEnabled(false);
        const int result = findForm_->exec();
        findForm_->rgScope->setEnabled(true);
        findForm_->rgOrigin->setEnabled(true);
        if (result != QDialog::Accepted)
            return;
        globalText_ = findForm_->Text();
    }
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        Walk(tree->topLevelItem(i), items);
    // The captions run parallel to items, so an index returned by FindCaption also picks the tree
    // item.
    QStringList captions;
    int start = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        captions << items[i]->text(0);
        if (items[i] == current)
            start = int(i);
    }
    // Direction and the two options come from the form, so a repeat uses the settings of the last
    // accepted Find, even if that one ran in an editor.
    const int found = FindCaption(captions, start, first, findForm_->Direction == 1, globalText_,
                                  findForm_->CaseSensitive, findForm_->WholeWords);
    if (found < 0)
        NotFound(globalText_);
    else
        tree->setCurrentItem(items[size_t(found)]);
}

// ---- the commands ------------------------------------------------------------------------------

void TEditorSearch::miFindClick() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (auto* tree = qobject_cast<QTreeWidget*>(focus);
        tree && tree->objectName() == QLatin1String("GlobalTreeView")) {
        // An empty globals tree still ends the command here and does not fall through to the
        // editors.
        if (tree->topLevelItemCount() > 0)
            FindInGlobalTree(tree, true);
        return;
    }
    TSynEdit* code = window_.MethodCodeEditor();
    if (focus == code || ClassTreeFocused()) {
        // With the focus in the code editor the scope is fixed: the selected method if there is
        // one, otherwise global. From the class tree it starts as global and the user may change
        // it.
        findForm_->rgScope->SetItemIndex(SelectedMethodNode() ? 1 : 0);
        if (focus != code)
            findForm_->rgScope->SetItemIndex(0);
        findForm_->rgScope->setEnabled(focus != code);
        if (findForm_->exec() != QDialog::Accepted)
            return;
        TFindForm& f = *findForm_;
        if (FindInMethodCode(f.Text(), f.Origin, f.Direction == 1, f.Scope, f.CaseSensitive, f.WholeWords))
            ShowFoundInMethod();
        else
            NotFound(f.Text());
        return;
    }
    if (TSynEdit* editor = DocumentEditor()) {
        findForm_->rgScope->SetItemIndex(0);
        findForm_->rgScope->setEnabled(false);
        const int result = findForm_->exec();
        findForm_->rgScope->setEnabled(true);
        if (result != QDialog::Accepted)
            return;
        TFindForm& f = *findForm_;
        rec_.Text = f.Text();
        rec_.Origin = f.Origin;
        rec_.WholeWords = f.WholeWords;
        rec_.CaseSensitive = f.CaseSensitive;
        rec_.Backward = f.Direction == 1;
        TSynEditBuffer buffer(*editor);
        // SearchInText needs the caret offset for a search from the cursor, and ShowFoundInEditor
        // adds it back, so both must see the same value.
        rec_.StartOffset = EditorCaretOffset(buffer);
        if (SearchInText(EditorText(buffer), rec_))
            ShowFoundInEditor(editor);
        else
            NotFound(rec_.Text);
    }
}

void TEditorSearch::miSearchAgainClick() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (auto* tree = qobject_cast<QTreeWidget*>(focus);
        tree && tree->objectName() == QLatin1String("GlobalTreeView")) {
        if (!globalText_.isEmpty())
            FindInGlobalTree(tree, false);
        return;
    }
    // Nothing has been searched for yet, so there is nothing to repeat.
    if (rec_.Text.isEmpty())
        return;
    const TDocumentPage& page = window_.Documents().Page(window_.LeftPageShown());
    // The page shown decides here, not the focus, so a repeat over the class's methods works from
    // any focused widget other than the globals tree.
    if (page.SearchesClassMethods()) {
        if (SearchAgainInMethodCode())
            ShowFoundInMethod();
        else
            NotFound(rec_.Text);
        return;
    }
    if (TSynEdit* editor = DocumentEditor()) {
        TSynEditBuffer buffer(*editor);
        rec_.StartOffset = EditorCaretOffset(buffer);
        // A repeat has to go on from the caret. With "entire scope" kept from the first search, it
        // would find the same match each time.
        rec_.Origin = 0;
        if (SearchInText(EditorText(buffer), rec_))
            ShowFoundInEditor(editor);
        else
            NotFound(rec_.Text);
    }
}

bool TEditorSearch::ReplaceInEditor(TSynEdit* editor, int begin, int end, bool all, bool& cancelled) {
    const TReplaceRun run{rec_.Text, replacement_, rec_.WholeWords, rec_.CaseSensitive, rec_.Backward};
    TReplaceQuestion ask;
    // Without prompting the question stays unset, and the occurrences are replaced without asking.
    if (prompt_)
        ask = [this] {
            // Yes to All is offered only for a Replace All over a single text, that is, a document
            // or the selected method; a run over the whole class leaves it out.
            const unsigned buttons = mbYes | mbNo | mbCancel | (yesToAllOffered_ ? unsigned(mbYesToAll) : 0u);
            const TModalResult answer = window_.Dialogs().MessageDlg(
                FromQString(FormatText(text::kReplaceOccurrenceQuestion, {rec_.Text})),
                TMsgDlgType::mtConfirmation, buttons, "");
            if (answer == TModalResult::mrYesToAll)
                prompt_ = false;
            return answer;
        };
    return ReplaceInSynEdit(*editor, run, begin, end, all, ask, cancelled) > 0;
}

void TEditorSearch::ReplaceClick() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Captions in the globals tree can be searched but not replaced.
    if (auto* tree = qobject_cast<QTreeWidget*>(focus);
        tree && tree->objectName() == QLatin1String("GlobalTreeView") && tree->topLevelItemCount() > 0)
        return;
    TReplaceForm& f = *replaceForm_;
    TSynEdit* code = window_.MethodCodeEditor();
    TSynEdit* editor = nullptr;
    const bool methods = focus == code || ClassTreeFocused();
    if (methods) {
        // The selected method is preset only when the focus is in its code. From the class tree
        // the preset is global, and the user may narrow it.
        f.rgScope->SetItemIndex(SelectedMethodNode() && focus == code ? 1 : 0);
        f.rgScope->setEnabled(focus != code);
    } else if ((editor = DocumentEditor())) {
        f.rgScope->SetItemIndex(1);
        f.rgScope->setEnabled(false);
    } else {
        return;
    }
    const int result = f.exec();
    f.rgScope->setEnabled(true);
    // Cancel, Escape and closing the window all end here, before the record is touched.
    if (result != mrYes && result != mrYesToAll)
        return;
    const bool all = result == mrYesToAll;
    rec_.Text = f.Text();
    rec_.Origin = f.Origin;
    rec_.WholeWords = f.WholeWords;
    rec_.CaseSensitive = f.CaseSensitive;
    rec_.Backward = f.Backward;
    rec_.Scope = f.Scope;
    replacement_ = f.ReplaceText();
    prompt_ = f.PromptOnReplace;
    bool cancelled = false;
    if (!methods) {
        yesToAllOffered_ = all;
        TSynEditBuffer buffer(*editor);
        const int caret = EditorCaretOffset(buffer);
        const int length = int(EditorText(buffer).size());
        const bool fromCursor = rec_.Origin == 0;
        // Builds the range from origin and direction. With the caret at 40 in a text of 100,
        // forward covers 40 to 100 and backward 0 to 40; the entire scope covers 0 to 100 either
        // way.
        const int begin = fromCursor && !rec_.Backward ? caret : 0;
        const int end = fromCursor && rec_.Backward ? caret : length;
        // Only a single replace reports that nothing was found; Replace All ends without a
        // message.
        if (!ReplaceInEditor(editor, begin, end, all, cancelled) && !all)
            NotFound(rec_.Text);
        return;
    }
    // Method code: the selected method, or every method of the class in turn.
    yesToAllOffered_ = all && rec_.Scope == 1;
    if (rec_.Scope == 1) {
        if (!SelectedMethodNode()) {
            if (!all)
                NotFound(rec_.Text);
            return;
        }
        window_.ShowEditorPage(TEditorPage::MethodCode);
        TSynEditBuffer buffer(*code);
        // Here the start of the selection serves as the cursor, as in the searches over method
        // code.
        const int caret = TLineOffsets(buffer.Lines()).Offset(buffer.BlockBegin());
        const int length = int(EditorText(buffer).size());
        const bool fromCursor = rec_.Origin == 0;
        if (!ReplaceInEditor(code, fromCursor && !rec_.Backward ? caret : 0,
                             fromCursor && rec_.Backward ? caret : length, all, cancelled) &&
            !all)
            NotFound(rec_.Text);
        return;
    }
    bool any = false;
    // Each method is handled over its full length, so the origin plays no part in this scope.
    std::vector<TMethodText> list = ClassMethods();
    if (rec_.Backward)
        std::reverse(list.begin(), list.end());
    for (const TMethodText& m : list) {
        // Checking the cached code first avoids opening methods that have no match.
        if (MatchAt(rec_.Text, m.Code, rec_.WholeWords, rec_.CaseSensitive, rec_.Backward) == 0)
            continue;
        rec_.ClassName = window_.CurrentClassName();
        rec_.MethodName = m.Name;
        rec_.Position = 1;
        TClassExplorer& explorer = window_.ClassEditor().Explorer();
        // The method must be selected before its text is measured and replaced, since the editor
        // holds one method at a time. The list keeps node pointers, so these must stay valid while
        // the selection changes.
        if (m.Node != explorer.ClassTree().Selected() && !explorer.SelectNode(m.Node))
            break;
        window_.ShowEditorPage(TEditorPage::MethodCode);
        const int length = int(EditorText(TSynEditBuffer(*code)).size());
        // The call stands before "|| any" on purpose: the other way round, the first success would
        // short-circuit and the remaining methods would be skipped.
        any = ReplaceInEditor(code, 0, length, all, cancelled) || any;
        // A single replace ends after the first method that had an occurrence, while Replace All
        // goes on until the list ends or the user cancels.
        if (cancelled || (!all && any))
            break;
    }
    if (!any && !all)
        NotFound(rec_.Text);
}

} // namespace fenrik
