// The window's entry points of completion and parameter hints, and what the feature asks of the
// window: the work is in the code editor folder.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ClassListCatalog.h"
#include "classeditor/ui/ClassEditor.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/EditorServices.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QTabWidget>

namespace fenrik {

// Links the code editors with the completion feature in both directions. Attaching and detaching
// an editor goes to codeAssist_ and editorServices_ alike, while completion and parameter hint
// events go to codeAssist_ alone, which writes its answers into the reference arguments. The other
// methods answer questions about the window: the class being edited, the selected method, the page
// in front, the focused editor. They read the window's state at each call; only the class catalog
// is built once and then kept.
void TMainForm::AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind) {
    codeAssist_->AttachCodeEditor(editor, kind);
    editorServices_->AttachCodeEditor(editor, kind);
}

void TMainForm::DetachCodeEditor(TSynEdit* editor) {
    codeAssist_->DetachCodeEditor(editor);
    editorServices_->DetachCodeEditor(editor);
}

void TMainForm::SynCompletionProposalExecute(SynCompletionType Kind, QObject* Sender, QString& AString,
                                             int& x, int& y, bool& CanExecute) {
    codeAssist_->SynCompletionProposalExecute(Kind, Sender, AString, x, y, CanExecute);
}

void TMainForm::SynCompletionProposalCodeCompletion(QObject* Sender, QString& Value, QString& ItemValue,
                                                    Qt::KeyboardModifiers Shift) {
    codeAssist_->SynCompletionProposalCodeCompletion(Sender, Value, ItemValue, Shift);
}

bool TMainForm::SynCompletionProposalPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y,
                                               int& ItemLength) {
    return codeAssist_->SynCompletionProposalPaintItem(AKey, ACanvas, X, Y, ItemLength);
}

void TMainForm::CodeEditorGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                       bool& ShowHint, int& HighLigthParam) {
    codeAssist_->CodeEditorGetParamHint(Sender, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
}

void TMainForm::CodeEditorGetParamHintChange(TSynEdit* Sender, int& HighLigthParam, bool& ShowHint) {
    codeAssist_->CodeEditorGetParamHintChange(Sender, HighLigthParam, ShowHint);
}

void TMainForm::GetBasicParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator, bool& ShowHint,
                                  int& HighLigthParam) {
    codeAssist_->GetBasicParamHint(Sender, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
}

void TMainForm::edtClassViewQueryGetParamHint(TSynEdit* Sender, QString& Parametrs, QChar& ParamSeparator,
                                              bool& ShowHint, int& HighLigthParam) {
    codeAssist_->edtClassViewQueryGetParamHint(Sender, Parametrs, ParamSeparator, ShowHint, HighLigthParam);
}

// FCurrentClassName is looked up among the registered classes. With no match the result still
// carries that name, but an empty include code and false for the design flag, so a caller can't
// tell an unregistered class from one without includes by this value alone.
TEditedClass TMainForm::EditedClass() const {
    const TCacheClass* cls =
        FCurrentClassName.empty() ? nullptr : ClassList().FindRegisteredClass(FCurrentClassName);
    if (!cls)
        return {ToQString(FCurrentClassName), {}, false};
    return {ToQString(cls->Name), ToQString(cls->IncludeCode), cls->HasDesign};
}

// Empty both when no tree node is selected and when the node's data yields no method, so an empty
// text doesn't prove that a method without parameters is selected.
QString TMainForm::NodeMethodFormalSpec() const {
    const TClassTreeNode* node = classEditor_->Explorer().ClassTree().Selected();
    const TCacheMethod* method = node ? NodeMethod(node->Data()) : nullptr;
    return method ? ToQString(method->FormalSpec) : QString();
}

bool TMainForm::MethodCodePageShown() const {
    return PC && PC->currentWidget() == EditorPage(TEditorPage::MethodCode);
}

// Goes by the widget that has the keyboard focus, not by the page in front, and is false as long
// as codeAssist_ is null.
bool TMainForm::ActiveEditorIsCodeEditor() const {
    return codeAssist_ && codeAssist_->IsMethodCodeEditor(QApplication::focusWidget());
}

// The open project's "class=variable" lines of the forms created at start.
QStringList TMainForm::AutoCreateLines() const {
    QStringList lines;
    if (projects_)
        for (const std::string& line : projects_->AutoCreateLines())
            lines.push_back(ToQString(line));
    return lines;
}

// The class list answers for its classes; classes outside it are read as member summaries, kept
// until the connection changes.
TClassCatalog& TMainForm::ClassCatalog() {
    // The summaries stand for the pair: only they are tested, and they are built first because the
    // catalog takes them by reference. Code that drops one must drop both, or the return below
    // would use a stale or null catalog. The server version is read only here, so a change of
    // server needs a fresh pair.
    if (!classSummaries_) {
        classSummaries_ = std::make_unique<TClassSummaryCache>(&DataModule().CC, ServerMajorVersion());
        classCatalog_ = std::make_unique<TClassListCatalog>(ClassList(), *classSummaries_);
    }
    return *classCatalog_;
}

// Null without a data module or while its connection is inactive, so callers must test the result
// before each use.
TServerRequests* TMainForm::Connection() {
    return DM && DM->CC.Active() ? &DM->CC : nullptr;
}

} // namespace fenrik
