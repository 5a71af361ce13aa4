#pragma once
// The code editor control of every code editor page: the editor with parameter hints, the
// comment command and a key table of its own.

#include <QFont>
#include <QKeyCombination>
#include <QPointer>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fenrik {

class THighlighter;
class TPopupCacheHint;

// Commands of our own beyond the editor's built-in ones.
inline constexpr int ecUserComment = 1002;
// Go to and set bookmarks 0 to 9: the first of each run plus the number.
inline constexpr int ecGotoMarker0 = 301;
inline constexpr int ecSetMarker0 = 351;
inline bool IsGotoMarker(int command) {
    return command >= ecGotoMarker0 && command <= ecGotoMarker0 + 9;
}
inline bool IsSetMarker(int command) {
    return command >= ecSetMarker0 && command <= ecSetMarker0 + 9;
}

// The key of a line break: Enter on either keyboard part.
inline bool IsLineBreakKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

struct TKeyStroke {
    QKeyCombination Key;
    int Command;
};

// Keys bound to our own commands. The default table binds Ctrl+Alt+C to the comment command.
class TKeyStrokes {
public:
    static TKeyStrokes Defaults();
    void Add(QKeyCombination key, int command);
    void RemoveCommand(int command);
    // The command bound to the key, or 0.
    int CommandFor(QKeyCombination key) const;
    const std::vector<TKeyStroke>& Items() const { return items_; }

private:
    std::vector<TKeyStroke> items_;
};

// The command's name as stored key lists refer to it, or empty.
QString EditorCommandName(int command);
int EditorCommandByName(const QString& name);

class TSynEdit : public QsciScintilla {
    Q_OBJECT
    // A read-only document keeps its editor readable (scrolling, selecting, copying).
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit TSynEdit(QWidget* parent = nullptr);
    ~TSynEdit() override;

    using TParamHintEvent = std::function<void(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                               bool& ShowHint, int& HighLigthParam)>;
    using TParamHintChangeEvent = std::function<void(TSynEdit* Sender, int& HighLigthParam, bool& ShowHint)>;
    using TUserCommandEvent = std::function<void(TSynEdit* Sender, int Command)>;

    // Before the editor carries out a key-table command; command 0 drops it.
    using TProcessCommandEvent = std::function<void(TSynEdit* Sender, int& Command)>;
    // The editor placed (or moved) bookmark number at the caret.
    using TPlaceBookmarkEvent = std::function<void(TSynEdit* Sender, int Number, int Column, int Line)>;
    // A key before the editor handles it; Handled stops the editor's own handling.
    using TKeyDownEvent = std::function<void(TSynEdit* Sender, QKeyEvent* Key, bool& Handled)>;

    TParamHintEvent OnGetParamHint;
    TParamHintChangeEvent OnGetParamHintChange;
    // Our own commands (the comment toggle) are carried out by the owner.
    TUserCommandEvent OnUserCommand;
    TProcessCommandEvent OnProcessCommand;
    TPlaceBookmarkEvent OnPlaceBookmark;
    // Observers in attach order; each may handle the key.
    void AddKeyDownHandler(const void* owner, TKeyDownEvent handler);
    void RemoveKeyDownHandlers(const void* owner);

    // Carries out a key-table command as its key does: OnProcessCommand first, then the editor.
    void ExecuteCommand(int command);
    // Bookmarks 0 to 9 as gutter marks with their digit; the editor keeps each one's column.
    void SetBookmark(int number, int column, int line);
    void ClearBookmark(int number);
    void ClearBookmarks();
    // Line and column from 1; false when the editor has no such bookmark.
    bool GetBookmark(int number, int& column, int& line) const;
    // Caret to the bookmark; false when there is none.
    bool GotoBookmark(int number);
    // A key of the editor's own (key table or a key handler) ran; a keyboard macro records it.
    bool HandlingKey() const { return keyDepth_ > 0; }

    // The hint window: absent until a hint is first asked for, freed when the editor loses the focus.
    TPopupCacheHint* ParamHint() const;
    bool HintShown() const;
    int HintParamCount() const;

    void ShowParamHint();
    void UpdateParamHint();

    // Ends the current typing run: what is typed next is undone on its own, as after a click or a
    // caret move.
    void BreakUndoRun();

    // Cut and paste are announced as typing is (below).
    void cut() override;
    void paste() override;

    // The caret's screen position one line lower: where hints and lists open.
    QPoint CaretScreenPoint() const;

    // Makes a lexer of the highlighter for this editor; none clears it.
    void SetHighLighter(const THighlighter* highlighter);
    // The text font: with a highlighter each style shows it in the style's bold or italic; it
    // stays when the highlighter changes.
    void SetEditorFont(const QFont& font);
    const THighlighter* HighLighter() const { return highlighter_; }

    TKeyStrokes& Keystrokes() { return keystrokes_; }

    // Pause after "(" before the hint opens, and after the last key before a shown hint refreshes.
    static constexpr int kHintDelayMs = 500;
    const QTimer& ShowHintTimer() const { return showTimer_; }
    const QTimer& UpdateHintTimer() const { return updateTimer_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    // A key that the key table or a key handler carried out instead of the editor's own handling.
    void KeyHandled(int key, Qt::KeyboardModifiers modifiers, const QString& text);

private:
    // While the editor handles typed input, cut or paste it announces each change itself, after
    // the change and as the editor widget would, but without the widget's conversion of the
    // change's position into a character count from the top of the text, which an edit near the
    // end of a long text paid on every keystroke; that count is made only while an assistive tool
    // listens. Undo and redo keep the widget's own announcements: an undo back to the saved text
    // is told after its changes, which the document tabs' change mark relies on.
    class TTypingScope;
    void OnModified(int position, int type, const char* text, int length, int, int, int, int, int, int);
    void AnnounceChange();
    QByteArray RangeBytes(int position, int length);

    void HideShownHint();
    void DefineBookmarkMarkers();
    void ToggleBookmarkAtCaret(int number);
    void OnShowTimer();
    void OnUpdateTimer();

    QPointer<TPopupCacheHint> hint_;
    const THighlighter* highlighter_ = nullptr;
    std::optional<QFont> font_;
    TKeyStrokes keystrokes_;
    QTimer showTimer_;
    QTimer updateTimer_;
    std::vector<std::pair<const void*, TKeyDownEvent>> keyDownHandlers_;
    int bookmarkColumns_[10] = {};
    int keyDepth_ = 0;
    struct TChange {
        int Type = 0;
        int Position = 0;
        int Length = 0;
        QByteArray Text;
        long LinesBefore = 0;
    };
    int typingDepth_ = 0;
    long eventMask_ = 0;
    std::optional<TChange> change_;
};

// Ctrl+Shift+digit arrives as the digit key's shifted symbol: the digit by the key's place in the
// digit row where the platform tells it, else by the symbol of the common layout; the key itself
// otherwise.
Qt::Key DigitRowKey(const QKeyEvent& e);

} // namespace fenrik
