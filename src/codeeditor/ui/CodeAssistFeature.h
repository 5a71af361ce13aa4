#pragma once
// Completion and parameter hints in the window's code editors: the one completion list, the
// function dictionary, and the handlers the editors and the list raise. The main window owns one,
// gives it its editors through AttachCodeEditor and takes them back with DetachCodeEditor before
// an editor dies; its own entry points of these names only forward here.

#include "codeeditor/CodeAssist.h"
#include "codeeditor/FuncDictionary.h"
#include "codeeditor/ui/CompletionProposal.h"
#include "frame/FrameSeams.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QPainter;

namespace fenrik {

class TCodeAssistHost;
class TSynEdit;

enum class TCodeEditorKind { MethodCode, Routine, Csp, Query };

class TCodeAssistFeature : public QObject, public TFrameFeature {
    Q_OBJECT
public:
    // Runs work that may fail and shows its error; the window passes its guard.
    using TGuard = std::function<bool(const std::function<void()>&)>;

    TCodeAssistFeature(TCodeAssistHost& host, TGuard guard, QObject* parent = nullptr);
    ~TCodeAssistFeature() override;

    // Gives the editor its hint handlers and, for ObjectScript and Basic editors of methods and
    // routines, the completion list, which then follows the focus.
    void AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind);
    // Before the editor dies: nothing refers to it any more.
    void DetachCodeEditor(TSynEdit* editor);

    // "CodeComplete", "CodeCompleteTimeOut" and "ParametersHint".
    void ApplySettings(bool codeComplete, int delayMs, bool parametersHint);
    // Showing the window reads the settings.
    void FrameShown() override;
    // Another connection: the include routines read are another server's.
    void BeforeReconnect() override { assist_.DropMacroDictionary(); }

    // The editor is the attached method code editor.
    bool IsMethodCodeEditor(const QObject* widget) const;

    void SynCompletionProposalExecute(SynCompletionType Kind, QObject* Sender, QString& AString, int& x,
                                      int& y, bool& CanExecute);
    void SynCompletionProposalCodeCompletion(QObject* Sender, QString& Value, QString& ItemValue,
                                             Qt::KeyboardModifiers Shift);
    bool SynCompletionProposalPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y,
                                        int& ItemLength);
    void CodeEditorGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator, bool& ShowHint,
                                int& HighLigthParam);
    void CodeEditorGetParamHintChange(TSynEdit* Sender, int& HighLigthParam, bool& ShowHint);
    void GetBasicParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator, bool& ShowHint,
                           int& HighLigthParam);
    void edtClassViewQueryGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                       bool& ShowHint, int& HighLigthParam);

    TSynCompletionProposal& SynCompletionProposal() { return proposal_; }
    TCacheFuncInfo& FuncInfo() { return functions_; }
    TCodeAssist& Assist() { return assist_; }
    bool IsAttached(TSynEdit* editor) const { return kinds_.count(editor) != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The editor a list or hint event is about: the sender when it is one of ours, else the method
    // code editor.
    TSynEdit* EditorFor(QObject* sender) const;
    TCodeEditorKind KindOf(TSynEdit* editor) const;
    void AnswerParamHint(TSynEdit* editor, bool basic, QString& Parametrs, QChar& ParamSeparator,
                         bool& ShowHint, int& HighLigthParam);
    static TCodeLanguage LanguageOf(const TSynEdit* editor);

    TCodeAssistHost& host_;
    TGuard guard_;
    TCacheFuncInfo functions_;
    TCodeAssist assist_;
    TSynCompletionProposal proposal_;
    std::map<TSynEdit*, TCodeEditorKind> kinds_;
    QPointer<TSynEdit> methodCodeEditor_;
    bool codeComplete_ = true;
    bool parametersHint_ = true;
};

} // namespace fenrik
