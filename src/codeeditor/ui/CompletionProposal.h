#pragma once
// The pop-up list through which the code editors offer choices (completion, code templates). It is
// bound to one editor at a time, watches that editor's keys, opens its list under the caret on its
// shortcut or after a pause following "." or "$", and hands the chosen item to its owner, which
// fills the list and inserts the choice through the events below.

#include "codeeditor/ui/CompletionWindow.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

namespace fenrik {

class TSynEdit;

enum class SynCompletionType { ctCode, ctHint, ctParams };

class TSynBaseCompletionProposal : public QObject {
    Q_OBJECT
public:
    using TCompletionExecute = std::function<void(SynCompletionType Kind, QObject* Sender, QString& AString,
                                                  int& x, int& y, bool& CanExecute)>;

    explicit TSynBaseCompletionProposal(QObject* parent = nullptr);
    ~TSynBaseCompletionProposal() override;

    TSynBaseCompletionProposalForm* Form() const { return form_; }

    // The lists live in the window; the owner clears and fills them in OnExecute.
    QStringList ItemList;
    QStringList InsertList;
    int Position() const { return form_->Model().Position(); }
    void SetPosition(int position) { form_->SetPosition(position); }
    int NbLinesInWindow() const { return form_->Model().NbLinesInWindow(); }
    void SetNbLinesInWindow(int rows) { form_->SetNbLinesInWindow(rows); }
    int Width() const { return width_; }
    void SetWidth(int width);
    QFont Font() const { return form_->ListFont(); }
    void SetFont(const QFont& font) { form_->SetListFont(font); }
    bool CaseSensitive() const { return form_->Model().CaseSensitive; }
    void SetCaseSensitive(bool v) { form_->Model().CaseSensitive = v; }
    bool AnsiStrings() const { return form_->Model().AnsiStrings; }
    void SetAnsiStrings(bool v) { form_->Model().AnsiStrings = v; }
    bool ShrinkList() const { return form_->Model().ShrinkList(); }
    void SetShrinkList(bool v) { form_->Model().SetShrinkList(v); }
    bool LimitToMatchedText() const { return form_->Model().LimitToMatchedText; }
    void SetLimitToMatchedText(bool v) { form_->Model().LimitToMatchedText = v; }

    SynCompletionType DefaultType = SynCompletionType::ctCode;
    bool UseInsertList = true;
    QString EndOfTokenChr = QStringLiteral("()[].");

    TCompletionExecute OnExecute;
    void SetOnPaintItem(TSynBaseCompletionProposalPaintItem handler) {
        form_->OnPaintItem = std::move(handler);
    }

    // Opens the list with its top left at the screen point; nothing when the owner says no.
    void Execute(int x, int y, SynCompletionType kind);
    bool Visible() const { return form_->isVisible(); }
    void Close();

protected:
    // The chosen item's insert text and display text, with the accepting key's modifiers.
    virtual void Accept(Qt::KeyboardModifiers shift);
    virtual void Cancel();

    TSynBaseCompletionProposalForm* form_;
    int width_ = 262;
};

class TSynCompletionProposal : public TSynBaseCompletionProposal {
    Q_OBJECT
public:
    using TCodeCompletionEvent = std::function<void(QObject* Sender, QString& InsertValue, QString& ItemValue,
                                                    Qt::KeyboardModifiers Shift)>;

    explicit TSynCompletionProposal(QObject* parent = nullptr);
    ~TSynCompletionProposal() override;

    // Binds the key hooks to the editor (none unbinds); an editor that dies unbinds itself.
    void SetEditor(TSynEdit* editor);
    TSynEdit* Editor() const { return editor_; }
    // The hooks go on an editor once, when it is attached, and stay while it lives: adding or
    // taking off a hook while the editor's focus event passes its hooks makes Qt skip the others.
    void Watch(TSynEdit* editor);
    void Unwatch(TSynEdit* editor);

    QKeyCombination ShortCut = QKeyCombination(Qt::ControlModifier, Qt::Key_Space);
    bool AutoActivate = true;
    void SetAutoActivateDelay(int ms);
    int AutoActivateDelay() const { return delay_; }
    TCodeCompletionEvent OnCodeCompletion;

    const QTimer& ActivationTimer() const { return timer_; }
    bool JustOpened() const { return justOpened_; }

    // Opens the list for the editor at its caret, as the shortcut does.
    void ActivateFor(TSynEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void Accept(Qt::KeyboardModifiers shift) override;

private:
    bool ListKey(QKeyEvent* e);
    void EditorKeyDown(QKeyEvent* e, bool& consumed);
    void OnTimer();

    QPointer<TSynEdit> editor_;
    QPointer<TSynEdit> armedEditor_;
    QTimer timer_;
    int delay_ = 500;
    bool justOpened_ = false;
    QMetaObject::Connection destroyed_;
    std::map<const QObject*, QMetaObject::Connection> watched_;
};

} // namespace fenrik
