#pragma once
// The code editor control of every code editor page: the editor with parameter hints, the
// comment command and a key table of its own.

#include <QKeyCombination>
#include <QPointer>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <vector>

namespace fenrik {

class THighlighter;
class TPopupCacheHint;

// Commands of our own beyond the editor's built-in ones.
inline constexpr int ecUserComment = 1002;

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

    TParamHintEvent OnGetParamHint;
    TParamHintChangeEvent OnGetParamHintChange;
    // Our own commands (the comment toggle) are carried out by the owner.
    TUserCommandEvent OnUserCommand;

    // The hint window: absent until a hint is first asked for, freed when the editor loses the focus.
    TPopupCacheHint* ParamHint() const;
    bool HintShown() const;
    int HintParamCount() const;

    void ShowParamHint();
    void UpdateParamHint();

    // The caret's screen position one line lower: where hints and lists open.
    QPoint CaretScreenPoint() const;

    // Makes a lexer of the highlighter for this editor; none clears it.
    void SetHighLighter(const THighlighter* highlighter);
    const THighlighter* HighLighter() const { return highlighter_; }

    TKeyStrokes& Keystrokes() { return keystrokes_; }

    // Pause after "(" before the hint opens, and after the last key before a shown hint refreshes.
    static constexpr int kHintDelayMs = 500;
    const QTimer& ShowHintTimer() const { return showTimer_; }
    const QTimer& UpdateHintTimer() const { return updateTimer_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void HideShownHint();
    void OnShowTimer();
    void OnUpdateTimer();

    QPointer<TPopupCacheHint> hint_;
    const THighlighter* highlighter_ = nullptr;
    TKeyStrokes keystrokes_;
    QTimer showTimer_;
    QTimer updateTimer_;
};

} // namespace fenrik
