#include "codeeditor/ui/CodeEditor.h"

#include "codeeditor/Strings.h"
#include "codeeditor/ui/Highlighters.h"
#include "codeeditor/ui/ParamHintWindow.h"
#include "platform/CodePage.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace fenrik {

TKeyStrokes TKeyStrokes::Defaults() {
    TKeyStrokes k;
    k.Add(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C), ecUserComment);
    return k;
}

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
    return 0;
}

QString EditorCommandName(int command) {
    return command == ecUserComment ? UiText(text::kEcUserCommentName) : QString();
}

int EditorCommandByName(const QString& name) {
    return name == UiText(text::kEcUserCommentName) ? ecUserComment : 0;
}

namespace {

constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

TSynEdit::TSynEdit(QWidget* parent) : QsciScintilla(parent), keystrokes_(TKeyStrokes::Defaults()) {
    setUtf8(true);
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

void TSynEdit::SetHighLighter(const THighlighter* highlighter) {
    QsciLexer* old = lexer();
    highlighter_ = highlighter;
    setLexer(highlighter ? highlighter->CreateLexer(this) : nullptr);
    delete old;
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

    if (const int command = keystrokes_.CommandFor(QKeyCombination(mods, Qt::Key(key)))) {
        if (OnUserCommand)
            OnUserCommand(this, command);
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

void TSynEdit::focusOutEvent(QFocusEvent* e) {
    showTimer_.stop();
    updateTimer_.stop();
    delete hint_.data();
    QsciScintilla::focusOutEvent(e);
}

void TSynEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        HideShownHint();
    QsciScintilla::mousePressEvent(e);
}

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

bool TSynEdit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
        (watched == verticalScrollBar() || watched == horizontalScrollBar()))
        HideShownHint();
    return QsciScintilla::eventFilter(watched, e);
}

} // namespace fenrik
