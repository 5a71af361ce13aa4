/*
 * Extends the QScintilla editor with a key table, numbered bookmarks, a parameter hint popup and
 * its own way of announcing edits. A key press runs through the hint timers, the undo grouping,
 * the registered key handlers and the key table before the base editor sees it. Edits made inside
 * a TTypingScope are recorded when Scintilla announces them beforehand and are emitted as
 * SCN_MODIFIED once complete, so listeners see the finished text. The hint is opened by key or
 * timer, filled by callbacks, and hidden or deleted when the caret's place on screen may have
 * changed.
 */
#include "codeeditor/ui/CodeEditor.h"

#include "codeeditor/Strings.h"
#include "codeeditor/ui/Highlighters.h"
#include "codeeditor/ui/ParamHintWindow.h"
#include "platform/CodePage.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace fenrik {

// The table holds plain digits: Ctrl+3 is ecGotoMarker0 + 3 and Ctrl+Shift+3 is ecSetMarker0 + 3.
// With Shift held the key event may report a symbol instead, which DigitRowKey turns back into its
// digit.
TKeyStrokes TKeyStrokes::Defaults() {
    TKeyStrokes k;
    k.Add(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C), ecUserComment);
    for (int n = 0; n <= 9; ++n) {
        const auto digit = Qt::Key(Qt::Key_0 + n);
        k.Add(QKeyCombination(Qt::ControlModifier, digit), ecGotoMarker0 + n);
        k.Add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, digit), ecSetMarker0 + n);
    }
    return k;
}

Qt::Key DigitRowKey(const QKeyEvent& e) {
    // X11 key codes of the digit row, "1" to "9" then "0".
    const quint32 code = e.nativeScanCode();
    // Code 10 gives 1 % 10 = 1, code 18 gives 9, and code 19 gives 10 % 10 = 0.
    if (code >= 10 && code <= 19)
        return Qt::Key(Qt::Key_0 + int(code - 9) % 10);
    // The index in the string is the digit: "#" is at 3 and ")" at 0. The limit of 0x80 keeps
    // special key values, which don't fit a QChar, out of the search; a key not found is returned
    // unchanged.
    static const QString shifted = QStringLiteral(")!@#$%^&*(");
    const qsizetype at = e.key() < 0x80 ? shifted.indexOf(QChar(e.key())) : -1;
    return at >= 0 ? Qt::Key(Qt::Key_0 + int(at)) : Qt::Key(e.key());
}

// A key has at most one command, so the new one replaces the old. A command may still have several
// keys, and RemoveCommand drops them all.
void TKeyStrokes::Add(QKeyCombination key, int command) {
    std::erase_if(items_, [key](const TKeyStroke& s) { return s.Key == key; });
    items_.push_back({key, command});
}

void TKeyStrokes::RemoveCommand(int command) {
    std::erase_if(items_, [command](const TKeyStroke& s) { return s.Command == command; });
}

int TKeyStrokes::CommandFor(QKeyCombination key) const {
    for (const auto& s : items_)
        if (s.Key == key)
            return s.Command;
    // 0 stands for no command, so it cannot be used as a command number; ExecuteCommand treats it
    // the same way.
    return 0;
}

QString EditorCommandName(int command) {
    return command == ecUserComment ? UiText(text::kEcUserCommentName) : QString();
}

int EditorCommandByName(const QString& name) {
    return name == UiText(text::kEcUserCommentName) ? ecUserComment : 0;
}

namespace {

// Leaves out flags such as the keypad's, so comparisons with exact modifier sets also hold for
// keypad keys.
constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The editor's undo and redo keys: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the platform's own.
bool IsUndoKey(const QKeyEvent& e) {
    const auto mods = e.modifiers() & kModifierMask;
    if (mods == Qt::ControlModifier && (e.key() == Qt::Key_Z || e.key() == Qt::Key_Y))
        return true;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && e.key() == Qt::Key_Z)
        return true;
    return e.matches(QKeySequence::Undo) || e.matches(QKeySequence::Redo);
}

// Keys that move the caret without typing: the typing run before them ends.
bool IsCaretKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

// While a scope is open, Scintilla reports only the moment before an insertion or deletion;
// OnModified records it and AnnounceChange emits it when done. Scopes nest, as when a key handler
// calls paste(): only the outermost saves and restores the event mask, since an inner one would
// save the narrowed mask as if it were the normal one.
class TSynEdit::TTypingScope {
public:
    explicit TTypingScope(TSynEdit& editor) : editor_(editor) {
        if (editor_.typingDepth_++ == 0) {
            editor_.eventMask_ = editor_.SendScintilla(SCI_GETMODEVENTMASK);
            editor_.SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
        }
    }
    ~TTypingScope() {
        // What the last change's listeners change in turn is announced as well.
        while (editor_.change_)
            editor_.AnnounceChange();
        if (--editor_.typingDepth_ == 0)
            editor_.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(editor_.eventMask_));
    }
    TTypingScope(const TTypingScope&) = delete;
    TTypingScope& operator=(const TTypingScope&) = delete;

private:
    TSynEdit& editor_;
};

TSynEdit::TSynEdit(QWidget* parent) : QsciScintilla(parent), keystrokes_(TKeyStrokes::Defaults()) {
    // AnnounceChange decodes the document's bytes as UTF-8, so this mode must stay on.
    setUtf8(true);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TSynEdit::OnModified);
    // Redo answers Ctrl+Shift+Z as well as Ctrl+Y.
    SendScintilla(SCI_ASSIGNCMDKEY, static_cast<unsigned long>('Z' + ((SCMOD_CTRL | SCMOD_SHIFT) << 16)),
                  SCI_REDO);
    showTimer_.setSingleShot(true);
    updateTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &TSynEdit::OnShowTimer);
    connect(&updateTimer_, &QTimer::timeout, this, &TSynEdit::OnUpdateTimer);
    // Scrolling by the scroll bars, as against scrolling that follows the caret, hides the hint;
    // so does a middle click on them.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::actionTriggered, this, [this] { HideShownHint(); });
        bar->installEventFilter(this);
    }
    DefineBookmarkMarkers();
}

// The owner is a mere tag for RemoveKeyDownHandlers and is never dereferenced here. Handlers run
// in the order they were added.
void TSynEdit::AddKeyDownHandler(const void* owner, TKeyDownEvent handler) {
    keyDownHandlers_.emplace_back(owner, std::move(handler));
}

void TSynEdit::RemoveKeyDownHandlers(const void* owner) {
    std::erase_if(keyDownHandlers_, [owner](const auto& h) { return h.first == owner; });
}

// Marker n of the margin is bookmark n, so markers 0 to 9 must not serve anything else: the
// bookmark methods find and delete by these numbers.
void TSynEdit::DefineBookmarkMarkers() {
    for (int n = 0; n <= 9; ++n) {
        QPixmap glyph(14, 14);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(QColor(0xFF, 0xF0, 0xA0));
        p.drawRect(0, 0, 13, 13);
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(n));
        // Painting has to be finished before the pixmap is handed over.
        p.end();
        markerDefine(glyph, n);
    }
}

// Line and column count from 1, the editor's lines from 0; a line below 1 falls on the first.
// Deleting the old mark first keeps each number on one line at most.
void TSynEdit::SetBookmark(int number, int column, int line) {
    if (number < 0 || number > 9)
        return;
    markerDeleteAll(number);
    markerAdd(std::max(0, line - 1), number);
    bookmarkColumns_[number] = column;
}

void TSynEdit::ClearBookmark(int number) {
    // The range test matters here: QScintilla takes marker number -1 as a request to delete every
    // marker.
    if (number >= 0 && number <= 9)
        markerDeleteAll(number);
}

void TSynEdit::ClearBookmarks() {
    for (int n = 0; n <= 9; ++n)
        markerDeleteAll(n);
}

bool TSynEdit::GetBookmark(int number, int& column, int& line) const {
    if (number < 0 || number > 9)
        return false;
    // The editor moves the mark with its line as text is edited above it.
    const int found = markerFindNext(0, 1u << number);
    if (found < 0)
        return false;
    line = found + 1;
    column = bookmarkColumns_[number];
    return true;
}

bool TSynEdit::GotoBookmark(int number) {
    int column = 1, line = 1;
    if (!GetBookmark(number, column, line))
        return false;
    setCursorPosition(line - 1, 0);
    const int length = int(text(line - 1).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).size());
    // The line may have become shorter since: stored column 20 on a line of 8 characters puts the
    // caret at index 8, its end.
    setCursorPosition(line - 1, std::min(column - 1, length));
    ensureLineVisible(line - 1);
    return true;
}

// A line carries one bookmark at most when set this way: with 2 on the caret's line, toggling 7
// removes 2 and moves 7 here from wherever it was. OnPlaceBookmark is raised for a placement, not
// for a removal.
void TSynEdit::ToggleBookmarkAtCaret(int number) {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    int column = 0, at = 0;
    // The same number on the caret's line toggles it off.
    if (GetBookmark(number, column, at) && at == line + 1) {
        ClearBookmark(number);
        return;
    }
    for (int n = 0; n <= 9; ++n)
        if (GetBookmark(n, column, at) && at == line + 1)
            ClearBookmark(n);
    SetBookmark(number, index + 1, line + 1);
    if (OnPlaceBookmark)
        OnPlaceBookmark(this, number, index + 1, line + 1);
}

// OnProcessCommand hears of the command before it runs. Marker commands are dealt with here and do
// not reach OnUserCommand.
void TSynEdit::ExecuteCommand(int command) {
    if (OnProcessCommand)
        OnProcessCommand(this, command);
    if (IsGotoMarker(command))
        GotoBookmark(command - ecGotoMarker0);
    else if (IsSetMarker(command))
        ToggleBookmarkAtCaret(command - ecSetMarker0);
    else if (command != 0 && OnUserCommand)
        OnUserCommand(this, command);
}

TSynEdit::~TSynEdit() {
    delete hint_.data();
}

TPopupCacheHint* TSynEdit::ParamHint() const {
    return hint_.data();
}

bool TSynEdit::HintShown() const {
    return hint_ && hint_->isVisible();
}

int TSynEdit::HintParamCount() const {
    return hint_ ? hint_->ParamCount() : 0;
}

// The highlighter is kept as a bare pointer that HighLighter() hands out, so it must outlive its
// use here. The lexer made from it belongs to this editor.
void TSynEdit::SetHighLighter(const THighlighter* highlighter) {
    QsciLexer* old = lexer();
    highlighter_ = highlighter;
    QsciLexer* made = highlighter ? highlighter->CreateLexer(this) : nullptr;
    if (made && font_)
        SetLexerFont(*made, *font_);
    setLexer(made);
    // Deleted only now, because the editor refers to the old lexer until setLexer has replaced it.
    delete old;
    if (!made && font_)
        setFont(*font_);
}

void TSynEdit::SetEditorFont(const QFont& font) {
    // Remembered so that SetHighLighter can give it to lexers made later.
    font_ = font;
    // Without a lexer the editor's own styles take it.
    setFont(font);
    if (QsciLexer* current = lexer())
        SetLexerFont(*current, font);
}

// Typing over a selection shows the sequence: the notice before the deletion records it, and the
// notice before the insertion finds the deletion complete, announces it and records the insertion.
// The last change is announced by the scope's destructor. Changes that AnnounceChange emits come
// back to this slot too, but carry no "before" flag and are passed over.
void TSynEdit::OnModified(int position, int type, const char*, int length, int, int, int, int, int, int) {
    if (typingDepth_ == 0 || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    // The change before this one is complete now.
    AnnounceChange();
    constexpr int performed = SC_PERFORMED_USER | SC_PERFORMED_UNDO | SC_PERFORMED_REDO |
                              SC_MULTISTEPUNDOREDO | SC_LASTSTEPINUNDOREDO;
    TChange c;
    c.Position = position;
    c.LinesBefore = SendScintilla(SCI_GETLINECOUNT);
    c.Length = length;
    if (type & SC_MOD_BEFOREINSERT) {
        // The inserted text is read once it is there.
        c.Type = SC_MOD_INSERTTEXT | (type & performed);
    } else {
        c.Type = SC_MOD_DELETETEXT | (type & performed);
        // Deleted text has to be copied now, as it is gone by the time the change is announced.
        c.Text = RangeBytes(position, length);
    }
    change_ = std::move(c);
}

// Position and length count bytes. Scintilla's pointer holds only until the document changes, so
// the bytes are copied.
QByteArray TSynEdit::RangeBytes(int position, int length) {
    const auto* bytes = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), long(length)));
    return QByteArray(bytes, length);
}

void TSynEdit::AnnounceChange() {
    if (!change_)
        return;
    // Taken out and cleared before anyone is told: a listener that edits comes back here through
    // OnModified and would otherwise announce the same change twice.
    TChange c = std::move(*change_);
    change_.reset();
    if (c.Type & SC_MOD_INSERTTEXT)
        c.Text = RangeBytes(c.Position, c.Length);
    // Going from 3 lines to 5 gives 2; a deletion that joins lines gives a negative number.
    const int linesAdded = int(SendScintilla(SCI_GETLINECOUNT) - c.LinesBefore);
    if (QAccessible::isActive()) {
        // Accessibility counts characters, Scintilla counts bytes: after "éa" the position is 3
        // but the offset is 2.
        const int offset = int(SendScintilla(SCI_COUNTCHARACTERS, 0UL, long(c.Position)));
        const QString text = QString::fromUtf8(c.Text);
        if (c.Type & SC_MOD_INSERTTEXT) {
            QAccessibleTextInsertEvent e(this, offset, text);
            QAccessible::updateAccessibility(&e);
        } else {
            QAccessibleTextRemoveEvent e(this, offset, text);
            QAccessible::updateAccessibility(&e);
        }
    }
    emit SCN_MODIFIED(c.Position, c.Type, c.Text.constData(), int(c.Text.size()), linesAdded, 0, 0, 0, 0, 0);
}

void TSynEdit::BreakUndoRun() {
    // An empty undo group stops the editor from merging the next edit into the one before.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_ENDUNDOACTION);
}

void TSynEdit::cut() {
    TTypingScope typing(*this);
    QsciScintilla::cut();
}

void TSynEdit::paste() {
    // Pasting over a selection is a deletion and an insertion, and the scope announces each of
    // them complete and in order.
    TTypingScope typing(*this);
    QsciScintilla::paste();
}

void TSynEdit::ShowParamHint() {
    if (!hint_)
        hint_ = new TPopupCacheHint(this);
    QString params;
    QChar separator = QLatin1Char(',');
    bool show = true;
    int highlight = 1;
    if (OnGetParamHint)
        OnGetParamHint(this, params, separator, show, highlight);
    // Asked again because the handler may take the focus away, for instance by showing an error,
    // and focusOutEvent deletes the hint.
    if (!hint_)
        return;
    if (!show) {
        hint_->HideHint();
        return;
    }
    hint_->SetSeparator(separator);
    hint_->SetParams(params);
    hint_->SetAnchor(CaretScreenPoint());
    hint_->ShowParam(highlight);
}

// Gives the point just below the caret's line in screen coordinates. Scintilla's x stops at the
// end of the real text, so 4 virtual columns with a blank 7 pixels wide add 28.
QPoint TSynEdit::CaretScreenPoint() const {
    auto* self = const_cast<TSynEdit*>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    // The caret may stand in virtual space past the line's end.
    const long virtualSpace = self->SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
    int x = int(self->SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    if (virtualSpace > 0)
        x += int(virtualSpace * self->SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, " "));
    const int y = int(self->SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
    const int line = int(self->SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
    const int lineHeight = int(self->SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    return viewport()->mapToGlobal(QPoint(x, y + lineHeight));
}

// The handler receives the parameter highlighted now and may change it or refuse the hint. With no
// handler the hint stays as it is.
void TSynEdit::UpdateParamHint() {
    int highlight = hint_ ? hint_->HighlightedParam() : 1;
    bool show = true;
    if (OnGetParamHintChange)
        OnGetParamHintChange(this, highlight, show);
    if (!hint_)
        return;
    if (show)
        hint_->ShowParam(highlight);
    else
        hint_->HideHint();
}

void TSynEdit::HideShownHint() {
    if (HintShown())
        hint_->HideHint();
}

void TSynEdit::OnShowTimer() {
    showTimer_.stop();
    if (hasFocus())
        ShowParamHint();
}

void TSynEdit::OnUpdateTimer() {
    updateTimer_.stop();
    // The hint may have been closed during the delay, and an update must not bring it back.
    if (HintShown())
        UpdateParamHint();
}

bool TSynEdit::event(QEvent* e) {
    // The editor claims only keys that type or move within the text; keys with Ctrl, Alt or Meta
    // and function keys go to the window's shortcuts first and reach the editor when none takes them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const auto mods = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool functionKey = ke->key() >= Qt::Key_F1 && ke->key() <= Qt::Key_F35;
        if (!mods && !functionKey && ke->key() != 0) {
            ke->accept();
            return true;
        }
        // Skips QsciScintilla's own event(), which would claim keys bound to its commands, such as
        // Ctrl+C, before the window's shortcuts get them.
        return QAbstractScrollArea::event(e);
    }
    return QsciScintilla::event(e);
}

void TSynEdit::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & kModifierMask;
    const int key = e->key();
    if ((key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Escape) && mods == Qt::NoModifier)
        HideShownHint();
    if (key == Qt::Key_Space && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
        ShowParamHint();
        e->accept();
        return;
    }
    // A typed "(" opens the hint after a pause, whatever key gives it on the user's layout.
    if (e->text() == QLatin1String("("))
        showTimer_.start(kHintDelayMs);
    else
        showTimer_.stop();
    if (HintShown())
        updateTimer_.start(kHintDelayMs);

    // Undo takes back one typing run at a time: a caret move ends the run, and a line break is a
    // step of its own.
    const bool lineBreak = IsLineBreakKey(key);
    if (IsCaretKey(key) || lineBreak)
        BreakUndoRun();

    // Our own key handling counts as the key's: a keyboard macro records the key, not its edits.
    ++keyDepth_;
    // These guards are unwound in reverse order: the typing scope announces its last change, then
    // the undo run is ended, then keyDepth_ drops. Edits made by listeners therefore still count
    // as part of this key and of its undo step. Keep the declarations in this order.
    struct TDepth {
        int& depth;
        ~TDepth() { --depth; }
    } depth{keyDepth_};
    struct TRunEnd {
        TSynEdit& editor;
        bool on;
        ~TRunEnd() {
            if (on)
                editor.BreakUndoRun();
        }
    } runEnd{*this, lineBreak};
    std::optional<TTypingScope> typing;
    // Undo and redo keep the normal event mask, so Scintilla reports their changes itself.
    if (!IsUndoKey(*e))
        typing.emplace(*this);
    // A copy, since a handler may add or remove handlers while the loop runs.
    const auto handlers = keyDownHandlers_;
    for (const auto& [owner, handler] : handlers) {
        bool handled = false;
        handler(this, e, handled);
        if (handled) {
            emit KeyHandled(key, e->modifiers(), e->text());
            e->accept();
            return;
        }
    }
    // Ctrl+Shift+3 may arrive as "#": it becomes Key_3 here, finds ecSetMarker0 + 3 and ends in
    // ToggleBookmarkAtCaret(3). Without Ctrl the key is looked up as it came.
    const Qt::Key tableKey = (mods & Qt::ControlModifier) ? DigitRowKey(*e) : Qt::Key(key);
    if (const int command = keystrokes_.CommandFor(QKeyCombination(mods, tableKey))) {
        emit KeyHandled(key, e->modifiers(), e->text());
        ExecuteCommand(command);
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

void TSynEdit::inputMethodEvent(QInputMethodEvent* e) {
    TTypingScope typing(*this);
    QsciScintilla::inputMethodEvent(e);
}

// The hint is deleted, not just hidden, so code that calls out to a handler has to test hint_
// again afterwards.
void TSynEdit::focusOutEvent(QFocusEvent* e) {
    showTimer_.stop();
    updateTimer_.stop();
    delete hint_.data();
    QsciScintilla::focusOutEvent(e);
}

void TSynEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        HideShownHint();
    // A click places the caret: what is typed after it is a run of its own.
    BreakUndoRun();
    QsciScintilla::mousePressEvent(e);
}

// The hint is anchored to a fixed screen point, so scrolling, resizing or moving the editor would
// leave it away from the caret.
void TSynEdit::wheelEvent(QWheelEvent* e) {
    HideShownHint();
    QsciScintilla::wheelEvent(e);
}

void TSynEdit::resizeEvent(QResizeEvent* e) {
    HideShownHint();
    QsciScintilla::resizeEvent(e);
}

void TSynEdit::moveEvent(QMoveEvent* e) {
    HideShownHint();
    QsciScintilla::moveEvent(e);
}

// Sees the scroll bars' events through the filter installed in the constructor. The click itself
// still reaches the bar unless the base class stops it.
bool TSynEdit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
        (watched == verticalScrollBar() || watched == horizontalScrollBar()))
        HideShownHint();
    return QsciScintilla::eventFilter(watched, e);
}

} // namespace fenrik
