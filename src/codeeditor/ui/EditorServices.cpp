/*
 * Adds the shared services to the code editors attached to it: code templates, keyboard macros,
 * smart tabs, trimming of trailing blanks, numbered bookmarks, incremental search and the status
 * texts. AttachCodeEditor hooks an editor's keys, commands, focus and mouse events, and these
 * handlers then look the editor up in kinds_ and options_ to decide what applies. Focus drives the
 * rest: entering an editor makes it the target of the template list and the recorder. An editor
 * gets smart tabs and trimming after ApplyEditorOptions has made its entry in options_. Bookmark
 * records are shared by all editors, and the registered owners find the editor a record belongs
 * to.
 */
#include "codeeditor/ui/EditorServices.h"

#include "codeeditor/CodeInsight.h"
#include "codeeditor/EditorCommands.h"
#include "codeeditor/EditorServicesHost.h"
#include "codeeditor/RoutineLabels.h"
#include "codeeditor/Strings.h"
#include "codeeditor/TemplateCommand.h"
#include "codeeditor/TextFormat.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/FrameStrings.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"
#include "serverlink/DataModule.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace fenrik {

namespace {

// Qt also reports a keypad flag among the modifiers; masking it out lets Enter on the numeric
// keypad count as a key without modifiers.
constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

TEditorServices::TEditorServices(TEditorServicesHost& host, TGuard guard, TEditorServicesPlaces places,
                                 QObject* parent)
    : QObject(parent), host_(host), guard_(std::move(guard)), places_(places), codeInsight_(this),
      recorder_(this) {
    // The template list opens on Ctrl+J, not by itself while the user types.
    codeInsight_.ShortCut = QKeyCombination(Qt::ControlModifier, Qt::Key_J);
    codeInsight_.AutoActivate = false;
    codeInsight_.SetAutoActivateDelay(0);
    codeInsight_.SetWidth(262);
    codeInsight_.OnExecute = [this](SynCompletionType kind, QObject* sender, QString& s, int& x, int& y,
                                    bool& can) { SynCodeInsightExecute(kind, sender, s, x, y, can); };
    codeInsight_.OnCodeCompletion = [this](QObject* sender, QString& value, QString& item,
                                           Qt::KeyboardModifiers m) {
        SynCodeInsightCodeCompletion(sender, value, item, m);
    };
    codeInsight_.SetOnPaintItem([this](const QString& key, QPainter& canvas, int x, int y, int& length) {
        return SynCodeInsightPaintItem(key, canvas, x, y, length);
    });
    recorder_.OnStateChange = [this](TSynMacroRecorder*) { SynMacroRecorderStateChange(); };
    // The action may be absent. It starts disabled, and entering an ObjectScript editor enables
    // it.
    if (places_.btJumpNextBrance) {
        places_.btJumpNextBrance->setEnabled(false);
        connect(places_.btJumpNextBrance, &QAction::triggered, this,
                [this] { guard_([this] { tbJumpNextBraceClick(); }); });
    }
}

TEditorServices::~TEditorServices() {
    codeInsight_.SetEditor(nullptr);
    recorder_.SetEditor(nullptr);
    for (auto& [editor, kind] : kinds_) {
        editor->removeEventFilter(this);
        editor->viewport()->removeEventFilter(this);
        editor->RemoveKeyDownHandlers(this);
    }
    // The menu is created without a parent, so no other object deletes it. The pointer is null
    // when no menu was built.
    delete popup_.data();
}

void TEditorServices::AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind) {
    // Query editors get none of these services. An editor that is already attached is skipped, or
    // its signals would be connected twice.
    if (!editor || kind == TCodeEditorKind::Query || kinds_.count(editor))
        return;
    kinds_[editor] = kind;
    // By the time destroyed is emitted the editor part of the object is gone, so the pointer
    // serves here as a map key and must not be used to call the editor.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        kinds_.erase(editor);
        options_.erase(editor);
    });
    // The editor is the timer's context, so a pending trim is dropped if the editor is destroyed
    // first. The line passed on is the one the caret is now on, which the trim spares.
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor](int line, int) {
        // The editor reports the caret while it updates its view, where it takes no edit.
        QTimer::singleShot(0, editor,
                           [this, editor, line] { guard_([&] { TrimEditedLines(editor, line); }); });
    });
    editor->installEventFilter(this);
    // Clicks reach the editor's view, not the editor.
    editor->viewport()->installEventFilter(this);
    codeInsight_.Watch(editor);
    // The handler is registered under this object, the key by which RemoveKeyDownHandlers finds it
    // again.
    editor->AddKeyDownHandler(this, [this](TSynEdit* e, QKeyEvent* key, bool& handled) {
        guard_([&] { CodeEditorKeyDown(e, key, handled); });
    });
    // CSP editors don't get the command that toggles the comment prefix.
    if (kind != TCodeEditorKind::Csp)
        editor->OnUserCommand = [this](TSynEdit* e, int command) {
            guard_([&] { CodeEditorProcessUserCommand(e, command); });
        };
    // The command is passed by reference, so the handler can clear it once it has done the work
    // itself.
    editor->OnProcessCommand = [this](TSynEdit* e, int& command) {
        guard_([&] { CodeEditorProcessCommand(e, command); });
    };
    editor->OnPlaceBookmark = [this](TSynEdit*, int, int, int) { EndIncrementalSearch(); };
    // With this policy Qt emits the signal below in place of showing the editor's own menu.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& at) {
        if (!popup_)
            return;
        // The owner adjusts the menu first; the check marks are then brought up to date just
        // before it opens.
        if (OnEditorPopup)
            OnEditorPopup(*popup_);
        UpdateBookmarkMenuChecks();
        popup_->exec(editor->mapToGlobal(at));
    });
    // This editor is the fallback for templates and the one whose options FrameShown applies.
    if (kind == TCodeEditorKind::MethodCode)
        methodCodeEditor_ = editor;
}

// Undoes what attaching set up; an editor that isn't attached is left alone.
void TEditorServices::DetachCodeEditor(TSynEdit* editor) {
    if (!editor || !kinds_.count(editor))
        return;
    codeInsight_.Unwatch(editor);
    // The recorder is released only if it serves this editor, so a macro in another one is not
    // disturbed.
    if (recorder_.Editor() == editor)
        recorder_.SetEditor(nullptr);
    editor->removeEventFilter(this);
    editor->viewport()->removeEventFilter(this);
    editor->RemoveKeyDownHandlers(this);
    editor->OnUserCommand = nullptr;
    editor->OnProcessCommand = nullptr;
    editor->OnPlaceBookmark = nullptr;
    // This also drops the destroyed handler, which is why the two map entries have to be erased by
    // hand below.
    disconnect(editor, nullptr, this, nullptr);
    kinds_.erase(editor);
    options_.erase(editor);
}

void TEditorServices::FrameShown() {
    guard_([this] {
        const TVRegistry& settings = host_.DataModule().VR;
        ApplySettings(settings.GetValue(text::kSettingCodeInsight).AsBool(),
                      settings.GetValue(text::kSettingCalculateEmptyLines).AsBool());
        if (methodCodeEditor_)
            ApplyEditorOptions(methodCodeEditor_);
    });
}

// Only stores the flags. Switching templates off takes effect at the next request even for an
// editor the list already serves, because SynCodeInsightExecute checks the flag again.
void TEditorServices::ApplySettings(bool codeInsight, bool calculateEmptyLines) {
    codeInsightOn_ = codeInsight;
    calculateEmptyLines_ = calculateEmptyLines;
}

// ---- editor commands ---------------------------------------------------------------------------

void TEditorServices::CodeEditorProcessUserCommand(TSynEdit* Sender, int Command) {
    if (!Sender || Command != ecUserComment)
        return;
    TSynEditBuffer buffer(*Sender);
    ToggleSelectedLines(buffer, UiText(text::kCommentPrefix));
}

void TEditorServices::tbJumpNextBraceClick() {
    TSynEdit* editor = FocusedEditor();
    // When the focus is elsewhere, the recorder still knows the code editor that was entered last,
    // since leaving an editor doesn't reset it.
    if (!editor)
        editor = recorder_.Editor();
    if (!editor)
        return;
    TSynEditBuffer buffer(*editor);
    if (JumpToMatchingBrace(buffer))
        UpdateCaretStatus();
    editor->setFocus();
}

// Without a focused widget the panel keeps its text; a focused widget that is no code editor
// blanks it.
void TEditorServices::UpdateCaretStatus() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    auto* editor = qobject_cast<TSynEdit*>(focused);
    if (!editor) {
        host_.SetStatusPanelText(TStatusField::Caret, "");
        return;
    }
    TSynEditBuffer buffer(*editor);
    // No value means there is nothing new to show, so the old text stays.
    if (const auto caret = CaretStatusText(buffer, calculateEmptyLines_))
        host_.SetStatusPanelText(TStatusField::Caret, FromQString(*caret));
}

// Besides setting fonts and tabs, this makes the editor's entry in options_. OptionKey and
// TrimEditedLines do nothing for an editor without one.
void TEditorServices::ApplyEditorOptions(TSynEdit* editor) {
    if (!editor)
        return;
    const TVRegistry& settings = host_.DataModule().VR;
    QFont font(ToQString(settings.GetValue(text::kSettingFontName).AsString()));
    const int size = settings.GetValue(text::kSettingFontSize).AsInteger();
    // A missing font leaves the editor fixed-width all the same.
    if (!QFontInfo(font).exactMatch() && QFontInfo(font).family() != font.family())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A size of zero or less in the settings becomes 10 points.
    font.setPointSize(size > 0 ? size : 10);
    editor->SetEditorFont(font);
    editor->setMarginsFont(font);
    // The width is kept at 1 or more, so a setting of 0 gives 1.
    editor->setTabWidth(std::max(1, settings.GetValue(text::kSettingTabSize).AsInteger()));
    editor->setAutoIndent(settings.GetValue(text::kSettingAutoIndent).AsBool());
    // The setting asks for spaces while the widget asks for tabs, hence the negation.
    editor->setIndentationsUseTabs(!settings.GetValue(text::kSettingTabsToSpaces).AsBool());
    // Smart tabs follow the setting; smart tab delete, the scroll hint and trimming are always on.
    TEditorOptionState& state = options_[editor];
    state.SmartTab = settings.GetValue(text::kSettingSmartTab).AsBool();
    state.SmartTabDelete = true;
    state.TrimTrailingBlanks = true;
    // The flag makes sure the scroll bar is connected once, however often the options are applied
    // again.
    if (!state.ScrollHint) {
        state.ScrollHint = true;
        // The signal comes while the user drags the slider, not when the text scrolls for another
        // reason. The top line counts from 0, so 41 is shown as 42.
        connect(editor->verticalScrollBar(), &QScrollBar::sliderMoved, editor, [editor](int top) {
            QToolTip::showText(QCursor::pos(), FormatText(text::kScrollHint, {QString::number(top + 1)}),
                               editor);
        });
    }
    // Scrolling past the line's end.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1L);
    editor->update();
}

// ApplyEditorOptions may add to options_ but leaves kinds_ alone, so the loop over kinds_ stays
// valid.
void TEditorServices::ApplyEditorOptionsToAll() {
    for (auto& [editor, kind] : kinds_)
        if (kind == TCodeEditorKind::MethodCode || kind == TCodeEditorKind::Routine)
            ApplyEditorOptions(editor);
}

TSynEdit* TEditorServices::FindSheetEditor(QWidget* sheet) {
    if (!sheet)
        return nullptr;
    // Looks at direct children only and takes the first editor in child order; one nested deeper
    // is not found.
    for (QObject* child : sheet->children())
        if (auto* editor = qobject_cast<TSynEdit*>(child))
            return editor;
    return nullptr;
}

// ---- code templates ----------------------------------------------------------------------------

int TEditorServices::LanguageOf(const TSynEdit* editor) const {
    // A missing editor, a missing highlighter or any other highlighter falls through to
    // ObjectScript.
    const THighlighter* h = editor ? editor->HighLighter() : nullptr;
    if (dynamic_cast<const TBasicHighlighter*>(h))
        return clBasic;
    if (dynamic_cast<const THtmlHighlighter*>(h))
        return clCsp;
    return clObjectScript;
}

// Stricter than LanguageOf: without an ObjectScript highlighter the answer is false, so plain text
// gets no labels and no line prefixes.
bool TEditorServices::IsObjectScript(const TSynEdit* editor) const {
    return editor && dynamic_cast<const TCacheHighlighter*>(editor->HighLighter());
}

// The list's own editor comes first. The method code editor stands in until an editor has been
// entered with templates switched on.
TSynEdit* TEditorServices::TemplateEditor() const {
    return codeInsight_.Editor() ? codeInsight_.Editor() : methodCodeEditor_.data();
}

TSynEdit* TEditorServices::FocusedEditor() const {
    return qobject_cast<TSynEdit*>(QApplication::focusWidget());
}

void TEditorServices::SynCodeInsightExecute(SynCompletionType, QObject*, QString& AString, int& x, int&,
                                            bool& CanExecute) {
    // Refusing is the default, so each early return below leaves the list closed.
    CanExecute = false;
    if (!codeInsightOn_)
        return;
    TSynEdit* editor = TemplateEditor();
    if (!editor || editor->isReadOnly())
        return;
    const QScreen* screen = editor->screen();
    // A list that would cross the right edge of the screen opens to the left of the caret instead.
    // With a right edge of 1919 and a width of 262, x = 1700 would reach 1962 and becomes 1438.
    if (screen && screen->geometry().right() < x + codeInsight_.Width())
        x -= codeInsight_.Width();
    codeInsight_.ItemList.clear();
    codeInsight_.InsertList.clear();
    TSynEditBuffer buffer(*editor);
    TTemplateOffer offer;
    // True means the request was dealt with in the text itself, so no list is needed; otherwise
    // offer holds the templates to choose from.
    if (ExpandOrOfferTemplate(buffer, host_.CodeTemplates(), LanguageOf(editor), offer))
        return;
    codeInsight_.ItemList = offer.ItemList;
    codeInsight_.InsertList = offer.InsertList;
    AString.clear();
    // An empty offer opens no list.
    CanExecute = !codeInsight_.ItemList.isEmpty();
}

// The chosen item carries only the template's name and description, so its code is fetched here by
// name. The editor and language are worked out as in SynCodeInsightExecute, so the name is looked
// up among the templates it came from.
void TEditorServices::SynCodeInsightCodeCompletion(QObject*, QString&, QString& ItemValue,
                                                   Qt::KeyboardModifiers) {
    TSynEdit* editor = TemplateEditor();
    if (!editor)
        return;
    const std::string code =
        host_.CodeTemplates().GetCode(LanguageOf(editor), FromQString(TemplateNameOfItem(ItemValue)));
    TSynEditBuffer buffer(*editor);
    InsertTemplateCode(buffer, ToQString(code));
}

bool TEditorServices::SynCodeInsightPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y,
                                              int& ItemLength) {
    // The row's key is name=description, split at the first equals sign; later ones belong to the
    // description. Without one the whole key is the name.
    const qsizetype eq = AKey.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? AKey : AKey.left(eq);
    const QString description = eq < 0 ? QString() : AKey.mid(eq + 1);
    QFont normal = ACanvas.font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fn(normal), fb(bold);
    const int baseline = Y + fn.ascent();
    ACanvas.setFont(normal);
    ACanvas.drawText(X + 1, baseline, name);
    const int nameEnd = X + 1 + fn.horizontalAdvance(name);
    // Descriptions line up 70 pixels from the left as long as the name, measured in bold, fits in
    // that width. A name 80 wide in the normal font and 85 in bold ends at X + 81, so its
    // description starts at X + 86.
    const int descriptionX = fb.horizontalAdvance(name) <= 70 ? X + 70 : nameEnd + 5;
    ACanvas.setFont(bold);
    ACanvas.drawText(descriptionX, baseline, description);
    ACanvas.setFont(normal);
    // The width is relative to X: a description 100 wide starting at X + 86 needs 186.
    ItemLength = descriptionX + fb.horizontalAdvance(description) - X;
    // True tells the list that the row is drawn, so it doesn't draw the plain text over it.
    return true;
}

// ---- keyboard macro ----------------------------------------------------------------------------

void TEditorServices::SynMacroRecorderStateChange() {
    // Any state other than recording shows the ready text, so playing a macro has no text of its
    // own.
    host_.SetStatusPanelText(TStatusField::Text, recorder_.State() == TSynMacroRecorder::TState::Recording
                                                     ? text::kRecording
                                                     : text::kReady);
}

// ---- focus and keys ----------------------------------------------------------------------------

void TEditorServices::CodeEditorEnter(TSynEdit* editor) {
    // Comes first, before the labels are read from the editor's text.
    host_.CheckEditorDocument(editor);
    if (places_.cbLabelsList) {
        // The list is emptied for every editor, so the labels of the one before don't stay when
        // this one has none to show.
        places_.cbLabelsList->clear();
        if (IsObjectScript(editor)) {
            QStringList labels;
            CollectLineLabels(TSynEditBuffer(*editor).Lines(), labels);
            places_.cbLabelsList->addItems(labels);
        }
    }
    if (places_.btJumpNextBrance && IsObjectScript(editor))
        places_.btJumpNextBrance->setEnabled(true);
    if (codeInsightOn_)
        codeInsight_.SetEditor(editor);
    // Set whether or not templates are on, because the brace jump also relies on the recorder's
    // editor.
    recorder_.SetEditor(editor);
}

// CSP editors share the document check, the templates and the recorder, but leave the label list
// and the brace action untouched.
void TEditorServices::CSPEditorEnter(TSynEdit* editor) {
    host_.CheckEditorDocument(editor);
    if (codeInsightOn_)
        codeInsight_.SetEditor(editor);
    recorder_.SetEditor(editor);
}

// The template list and the recorder keep their editor, as a toolbar click or the open list may
// still need it after the focus has moved.
void TEditorServices::CodeEditorExit(TSynEdit*) {
    EndIncrementalSearch();
    if (places_.cbLabelsList) {
        places_.cbLabelsList->SetText({});
        places_.cbLabelsList->clear();
    }
    if (places_.btJumpNextBrance)
        places_.btJumpNextBrance->setEnabled(false);
}

void TEditorServices::IncrementalKey(TSynEdit*, QKeyEvent* key, bool& handled) {
    const int code = key->key();
    const auto mods = key->modifiers() & kModifierMask;
    const bool ends = IsLineBreakKey(code) || code == Qt::Key_Control || code == Qt::Key_Alt ||
                      code == Qt::Key_Escape || code == Qt::Key_Left || code == Qt::Key_Right ||
                      code == Qt::Key_Up || code == Qt::Key_Down ||
                      (mods & (Qt::ControlModifier | Qt::AltModifier));
    // The key is not marked handled, so it ends the search and still does its normal work: Left
    // moves the caret, for example.
    if (ends) {
        EndIncrementalSearch();
        return;
    }
    const QString typed = key->text();
    // Backspace is passed as character 8 whatever text the key event carries. A key without text,
    // such as Shift or F5, gives a null character and leaves the search running.
    const QChar c = code == Qt::Key_Backspace ? QChar(8) : typed.isEmpty() ? QChar() : typed[0];
    if (c.isNull())
        return;
    // Search and ShowStatus consume the key, so the typed character goes into the search and not
    // into the text. After Ended or Ignored the key goes on to the editor.
    switch (incremental_.KeyPress(c)) {
    case TIncrementalSearch::TKey::Search:
        handled = true;
        host_.SetStatusPanelText(TStatusField::Text, FromQString(incremental_.StatusText()));
        if (OnSearchAgain)
            OnSearchAgain();
        break;
    case TIncrementalSearch::TKey::ShowStatus:
        handled = true;
        host_.SetStatusPanelText(TStatusField::Text, FromQString(incremental_.StatusText()));
        break;
    case TIncrementalSearch::TKey::Ended:
        host_.SetStatusPanelText(TStatusField::Text, text::kReady);
        break;
    case TIncrementalSearch::TKey::Ignored:
        break;
    }
}

void TEditorServices::CodeEditorKeyDown(TSynEdit* editor, QKeyEvent* key, bool& handled) {
    // Runs before the key has acted, so it shows where the caret was; the release of the key
    // brings the panel up to date.
    UpdateCaretStatus();
    // The running search sees the key first, or letters meant for it would be typed into the text.
    if (incremental_.Active()) {
        IncrementalKey(editor, key, handled);
        if (handled)
            return;
    }
    const auto mods = key->modifiers() & kModifierMask;
    OptionKey(editor, key, handled);
    if (handled)
        return;
    const auto it = kinds_.find(editor);
    // Enter and Shift+Enter may carry the line's prefix on to the new line; with Ctrl or Alt the
    // editor keeps the key. If there is no prefix to continue, handled stays false and the editor
    // breaks the line as usual.
    if (IsLineBreakKey(key->key()) && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        it != kinds_.end() && it->second != TCodeEditorKind::Csp && IsObjectScript(editor)) {
        TSynEditBuffer buffer(*editor);
        handled = ContinueLinePrefix(buffer);
    }
}

bool TEditorServices::eventFilter(QObject* watched, QEvent* e) {
    auto* editor = qobject_cast<TSynEdit*>(watched);
    // Mouse events arrive with the view as the watched object, so its parent is looked up. The
    // comparison keeps other child widgets of the editor out.
    if (!editor && watched->isWidgetType() && watched->parent())
        if (auto* owner = qobject_cast<TSynEdit*>(watched->parent()); owner && owner->viewport() == watched)
            editor = owner;
    const auto it = editor ? kinds_.find(editor) : kinds_.end();
    if (it != kinds_.end()) {
        const bool csp = it->second == TCodeEditorKind::Csp;
        switch (e->type()) {
        case QEvent::FocusIn:
            guard_([&] { csp ? CSPEditorEnter(editor) : CodeEditorEnter(editor); });
            break;
        case QEvent::FocusOut:
            // CSP editors have no exit step, matching CSPEditorEnter, which sets up nothing that
            // must be taken back.
            if (!csp)
                guard_([&] { CodeEditorExit(editor); });
            break;
        case QEvent::MouseButtonPress:
            EndIncrementalSearch();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            guard_([&] {
                UpdateCaretStatus();
                // A key or click that took the caret off a typed line trims it now, whether or not
                // the editor has been repainted since.
                int line = 0, index = 0;
                editor->getCursorPosition(&line, &index);
                TrimEditedLines(editor, line);
            });
            break;
        default:
            break;
        }
    }
    // The event is passed on in every case; this filter only observes.
    return QObject::eventFilter(watched, e);
}

// ---- smart tabs and trailing blanks ------------------------------------------------------------

void TEditorServices::OptionKey(TSynEdit* editor, QKeyEvent* key, bool& handled) {
    const auto it = options_.find(editor);
    // An editor whose options were never applied has no entry and keeps its plain Tab and
    // Backspace.
    if (it == options_.end() || editor->isReadOnly())
        return;
    TEditorOptionState& state = it->second;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    const bool plain = (key->modifiers() & kModifierMask) == Qt::NoModifier;
    // The line is noted before the key acts, and a key that merely might change it is enough: the
    // trim later leaves a line without trailing blanks as it is.
    if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        state.EditedLines.insert(line);
    // With a modifier or a selection, Tab and Backspace keep the editor's own meaning, such as
    // indenting the selected lines.
    if (!plain || TSynEditBuffer(*editor).SelAvail())
        return;
    if (key->key() == Qt::Key_Tab && state.SmartTab) {
        const int column = SmartTabColumn(TSynEditBuffer(*editor).Lines(), line, index);
        // With the caret at column 4 and a target of 9, five spaces are inserted and the caret
        // moves to 9. If the target isn't further right, the key stays unhandled and the editor
        // makes its normal tab.
        if (column > index) {
            editor->insertAt(QString(column - index, QLatin1Char(' ')), line, index);
            editor->setCursorPosition(line, column);
            handled = true;
        }
    } else if (key->key() == Qt::Key_Backspace && state.SmartTabDelete) {
        const int column = SmartBackspaceColumn(TSynEditBuffer(*editor).Lines(), line, index);
        // A negative column means there is no smart stop. With the caret at 8 and a stop at 4, the
        // four characters between them go at once; otherwise Backspace deletes as usual.
        if (column >= 0 && column < index) {
            editor->setSelection(line, column, line, index);
            editor->removeSelectedText();
            handled = true;
        }
    }
}

// Removes trailing blanks from the lines noted by OptionKey, except keepLine. That line stays in
// the set, so blanks just typed at the caret survive until the caret leaves it.
void TEditorServices::TrimEditedLines(TSynEdit* editor, int keepLine) {
    const auto it = options_.find(editor);
    if (trimming_ || it == options_.end() || !it->second.TrimTrailingBlanks || editor->isReadOnly())
        return;
    // The edits below move the caret and so raise editor signals; the flag turns away a nested
    // call that would change the set during the loop. The local object resets it on every way out,
    // an exception included.
    trimming_ = true;
    struct TEnd {
        bool& flag;
        ~TEnd() { flag = false; }
    } done{trimming_};
    std::set<int>& edited = it->second.EditedLines;
    for (auto line = edited.begin(); line != edited.end();) {
        if (*line == keepLine) {
            ++line;
            continue;
        }
        // A noted line that no longer exists is just dropped from the set.
        if (*line < editor->lines()) {
            QString text = editor->text(*line);
            // CR LF matches both tests and takes off two characters. For two letters, two blanks
            // and CR LF, the size of 6 gives end 4, and after trimming columns 2 to 4 are removed.
            const qsizetype end = text.size() - (text.endsWith(QLatin1Char('\n')) ? 1 : 0) -
                                  (text.endsWith(QStringLiteral("\r\n")) ? 1 : 0);
            text.truncate(end);
            const QString trimmed = TrimTrailingBlanks(text);
            if (trimmed.size() < text.size()) {
                int caretLine = 0, caretIndex = 0;
                // Selecting the blanks moves the caret, so its place is saved first and restored
                // afterwards. A caret inside the removed blanks goes to the new end of its line.
                editor->getCursorPosition(&caretLine, &caretIndex);
                editor->setSelection(*line, int(trimmed.size()), *line, int(text.size()));
                editor->removeSelectedText();
                editor->setCursorPosition(
                    caretLine, caretLine == *line ? std::min(caretIndex, int(trimmed.size())) : caretIndex);
            }
        }
        // erase returns the next element, which keeps the loop valid while the set shrinks.
        line = edited.erase(line);
    }
}

// ---- bookmarks ---------------------------------------------------------------------------------

void TEditorServices::AddBookmarkOwners(TBookmarkOwners* part) {
    // The pointer is stored, not owned, so a part must be removed again before it is destroyed.
    // Parts are asked in the order they were added.
    bookmarkOwners_.push_back(part);
}

void TEditorServices::RemoveBookmarkOwners(TBookmarkOwners* part) {
    std::erase(bookmarkOwners_, part);
}

// Keeps the shared bookmark records in step with the editors' marker commands. Going to a bookmark
// may open another editor; setting one records the sender's owner and caret position.
void TEditorServices::CodeEditorProcessCommand(TSynEdit* Sender, int& Command) {
    if (IsGotoMarker(Command)) {
        const int n = Command - ecGotoMarker0;
        const TGlobalBookmark* record = bookmarks_.FindBookmark(n);
        // An unused number leaves the command unchanged.
        if (!record)
            return;
        TSynEdit* editor = nullptr;
        // The first part that can show the owner supplies the editor, and the rest aren't asked.
        for (TBookmarkOwners* part : bookmarkOwners_)
            if ((editor = part->ShowOwner(record->Owner)))
                break;
        if (!editor) {
            // Its method or tab is gone: the number is free again.
            bookmarks_.RemoveBookmark(n);
            return;
        }
        editor->GotoBookmark(n);
        editor->setFocus();
        // The jump is done, perhaps in a different editor, so the command is cleared to keep the
        // sender from acting on it as well.
        Command = 0;
        return;
    }
    if (!IsSetMarker(Command) || !Sender)
        return;
    const int n = Command - ecSetMarker0;
    TBookmarkOwner owner;
    for (TBookmarkOwners* part : bookmarkOwners_)
        if (!(owner = part->OwnerOf(Sender)).Name.empty())
            break;
    // An editor that no part claims gets no record, as there would be no way back to it.
    if (owner.Name.empty())
        return;
    int m = -1;
    // A line holds one bookmark. Setting 3 on a line marked 3 removes the record and stops, while
    // setting 3 on a line marked 5 frees 5 and records 3.
    if (GetBookmarkAtCaret(Sender, m)) {
        bookmarks_.RemoveBookmark(m);
        if (m == n)
            return;
    }
    int line = 0, index = 0;
    Sender->getCursorPosition(&line, &index);
    if (owner.Kind == TBookmarkOwnerKind::Node)
        bookmarks_.SetNodeBookmark(n, owner, index + 1, line + 1);
    else
        bookmarks_.SetSheetBookmark(n, owner, index + 1, line + 1);
}

void TEditorServices::RestoreBookmarks(TSynEdit* editor, const TBookmarkOwner& owner) {
    if (!editor)
        return;
    // Marks left from the text shown before must go first, or they would mix with those of this
    // owner.
    editor->ClearBookmarks();
    std::vector<TGlobalBookmark> list;
    if (owner.Kind == TBookmarkOwnerKind::Node)
        bookmarks_.GetNodeBookmarks(owner, list);
    else
        bookmarks_.GetSheetBookmarks(owner, list);
    for (const TGlobalBookmark& b : list)
        editor->SetBookmark(b.Number, b.Column, b.Line);
}

bool TEditorServices::GetBookmarkAtCaret(TSynEdit* editor, int& number) const {
    number = -1;
    if (!editor)
        return false;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    for (int n = 0; n <= 9; ++n) {
        int column = 0, at = 0;
        // The bookmark's line counts from 1 and the caret's from 0, hence the 1 added. The lowest
        // number on the line wins, and number stays -1 when there is none.
        if (editor->GetBookmark(n, column, at) && at == line + 1) {
            number = n;
            return true;
        }
    }
    return false;
}

// Fills the menu with copies of the given actions and adds the two bookmark submenus. A null entry
// in models stands for a separator. The same menu object is emptied and reused on later calls, so
// pointers to its earlier items must not be kept.
QMenu* TEditorServices::BuildEditorPopupMenu(const std::vector<QAction*>& models) {
    if (!popup_)
        popup_ = new QMenu;
    popup_->clear();
    for (QAction* model : models) {
        if (!model) {
            popup_->addSeparator();
            continue;
        }
        auto* copy = popup_->addAction(model->icon(), model->text());
        copy->setObjectName(QString::fromLatin1(text::kEditorPopupPrefix) + model->objectName());
        copy->setShortcut(model->shortcut());
        copy->setToolTip(model->toolTip());
        copy->setStatusTip(model->statusTip());
        copy->setVisible(model->isVisible());
        copy->setData(model->data());
        // A click on the copy triggers the model, so the work stays with the original action.
        connect(copy, &QAction::triggered, model, &QAction::trigger);
    }
    // UpdateBookmarkMenuChecks expects this separator and the two submenus to be the last three
    // entries; anything added after them would stop it from finding them.
    popup_->addSeparator();
    for (int group = 0; group < 2; ++group) {
        QMenu* sub = popup_->addMenu(UiText(group == 0 ? text::kToggleBookmarks : text::kGotoBookmarks));
        for (int i = 0; i <= 9; ++i) {
            QAction* item =
                sub->addAction(UiText(text::kBookmarkItem).replace(QStringLiteral("%d"), QString::number(i)));
            // The tag holds both group and number: toggling bookmark 3 is 3, going to it is 13.
            const int tag = group * 10 + i;
            item->setData(tag);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                    [this, tag] { guard_([&] { BookmarkMenuClick(tag); }); });
        }
    }
    return popup_;
}

void TEditorServices::BookmarkMenuClick(int tag) {
    TSynEdit* editor = FocusedEditor();
    // The command goes to the editor with the focus, and only if it is attached.
    if (!editor || !kinds_.count(editor))
        return;
    // Tags from 10 up are the second group: 13 becomes the goto command for bookmark 3.
    if (tag >= 10) {
        editor->ExecuteCommand(ecGotoMarker0 + tag - 10);
        return;
    }
    editor->ExecuteCommand(ecSetMarker0 + tag);
}

void TEditorServices::UpdateBookmarkMenuChecks() {
    if (!popup_)
        return;
    const QList<QAction*> items = popup_->actions();
    // A menu that doesn't end in a separator and two submenus is left as it is.
    if (items.size() < 3 || !items[items.size() - 3]->isSeparator())
        return;
    // A click flips a checkable item's own mark, so the marks are set afresh from the records. The
    // remainder by 10 gives the number in both groups, 3 for tag 3 and for 13, and a mark means
    // that the number is in use in any editor, not just this one.
    for (int i = 1; i <= 2; ++i)
        if (QMenu* sub = items[items.size() - i]->menu())
            for (QAction* item : sub->actions())
                item->setChecked(bookmarks_.FindBookmark(item->data().toInt() % 10) != nullptr);
}

// ---- incremental search ------------------------------------------------------------------------

void TEditorServices::miIncrementalSearchClick() {
    // From here on CodeEditorKeyDown hands keys to IncrementalKey until the search ends.
    incremental_.Start();
    host_.SetStatusPanelText(TStatusField::Text, FromQString(incremental_.StatusText()));
}

void TEditorServices::EndIncrementalSearch() {
    // Called on many occasions, such as clicks and loss of focus. The panel is reset only if End
    // reports true, so other texts, such as the one for macro recording, aren't wiped.
    if (incremental_.End())
        host_.SetStatusPanelText(TStatusField::Text, text::kReady);
}

} // namespace fenrik
