// Options and the document commands: the features made and bound to the class editor, the
// completion list and the code editors.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "mainwindow/ui/MainForm.h"
#include "options/ui/OptionsFeature.h"
#include "platform/CodePage.h"
#include "platform/SettingsHive.h"

namespace fenrik {

void TMainForm::CreateDocumentFeatures() {
    // Classes read for completion may have changed on the server as well.
    classEditor_->SetBeforeRebuild([this] {
        if (classSummaries_)
            classSummaries_->Clear();
    });
    documents_ = &AddFeature(std::make_unique<TDocumentCommands>(*this, documentRegistry_));
    classEditor_->SetClassShown([this] {
        pcClassesChange();
        PC->setCurrentWidget(EditorPage(TEditorPage::ClassPage));
    });

    TOptionsHooks hooks;
    hooks.classExplorerChanged = [this] {
        ApplyPendingPageEdits();
        RefilterClassTree();
    };
    hooks.completionChanged = [this](bool codeComplete, int delayMs, bool parametersHint) {
        codeAssist_->ApplySettings(codeComplete, delayMs, parametersHint);
    };
    hooks.editorSettingsChanged = [this](const TOptionsValues& values) { ApplyEditorSettings(values); };
    hooks.globalViewerFontChanged = [this](const QFont& font) {
        globals_->SetGlobalViewerFont(FromQString(font.family()), std::to_string(font.pointSize()), 0);
    };
    options_ = &AddFeature(std::make_unique<TOptionsFeature>(
        CommandRegistry(), DataModule().VR, fenrik::Hive(),
        TOptionsForm::THighlighters{&classPages_->CacheHighlighter(), &classPages_->SqlHighlighter(),
                                    &classPages_->BasicHighlighter(), &csp_->HtmlHighlighter()},
        std::move(hooks), this));
    options_->SetTemplateStore(&CodeTemplateStore());
}

void TMainForm::ApplyEditorSettings(const TOptionsValues&) {
    // The dialog wrote the settings; the method and routine editors take them now, CSP editors
    // when they are opened.
    ApplyEditorOptionsToAll();
}

TSynEdit* TMainForm::GetSheetEditor(QWidget* sheet) {
    if (!sheet)
        return nullptr;
    for (QObject* child : sheet->children())
        if (auto* editor = qobject_cast<TSynEdit*>(child))
            return editor;
    return nullptr;
}

} // namespace fenrik
