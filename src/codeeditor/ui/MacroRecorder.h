#pragma once
// The keyboard macro of the code editors: one recorder bound to the focused editor; Ctrl+Shift+R
// starts and stops recording, Ctrl+Shift+P plays the macro into the bound editor. It records what
// the user types and the keys the editor's key table or its key handlers carry out; text that a
// completion or template list inserts is not a key and is not recorded.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace fenrik {

class TSynEdit;

class TSynMacroRecorder : public QObject {
    Q_OBJECT
public:
    enum class TState { Stopped, Recording, Playing, Paused };

    explicit TSynMacroRecorder(QObject* parent = nullptr);
    ~TSynMacroRecorder() override;

    // Binds the keys to the editor; recording stops when the editor changes.
    void SetEditor(TSynEdit* editor);
    TSynEdit* Editor() const { return editor_; }
    TState State() const { return state_; }
    bool IsEmpty() const { return steps_.empty(); }

    void RecordMacro();
    void Stop();
    void PlaybackMacro();

    std::function<void(TSynMacroRecorder* Sender)> OnStateChange;

private:
    struct TStep {
        // A message of the editor with its text (typing), or a key our own handling carried out.
        unsigned int Message = 0;
        unsigned long WParam = 0;
        QByteArray Text;
        bool HasText = false;
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        QString KeyText;
    };
    void SetState(TState state);
    void Bind(TSynEdit* editor, bool on);
    void OnMessage(unsigned int message, unsigned long wParam, void* lParam);
    void OnKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    bool OwnKey(int key, Qt::KeyboardModifiers modifiers) const;

    QPointer<TSynEdit> editor_;
    TState state_ = TState::Stopped;
    std::vector<TStep> steps_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace fenrik
