// Options, Refresh All, New by context and Save As: the features made and bound to the class
// editor, the completion list and the code editors.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "mainwindow/ui/MainForm.h"
#include "mainwindow/ui/OptionsFeature.h"
#include "platform/CodePage.h"
#include "platform/SettingsHive.h"

namespace fenrik {

namespace {

// The class pages as Refresh All, New and Save As use them.
class TMainClassPages : public TClassPageSeam {
public:
    TMainClassPages(TClassEditor& editor, std::function<void()> forgetSummaries)
        : editor_(editor), forgetSummaries_(std::move(forgetSummaries)) {}

    bool QuerySaveChangedClasses() override { return editor_.Commands().QuerySaveChangedClasses(); }
    void RebuildClassModel() override {
        // Classes read for completion may have changed on the server as well.
        forgetSummaries_();
        editor_.Explorer().InitClassModel();
    }
    int SelectedClassNodeKind() const override {
        return KindNumber(NodeKind(editor_.Explorer().ClassTree().Selected()));
    }
    void NewClassItem(TClassNewItem item) override {
        TClassCommands& c = editor_.Commands();
        switch (item) {
        case TClassNewItem::Class:
            c.miNewClassClick();
            break;
        case TClassNewItem::Property:
            c.miNewPropertyClick();
            break;
        case TClassNewItem::Method:
            c.miNewMethodClick();
            break;
        case TClassNewItem::Parameter:
            c.miNewParameterClick();
            break;
        case TClassNewItem::Query:
            c.miNewQueryClick();
            break;
        case TClassNewItem::None:
            break;
        }
    }
    bool CopyClass(const std::string& source, const std::string& target, std::string& error) override {
        return editor_.Commands().CopyClass(source, target, error);
    }
    void SelectClass(const std::string& name) override {
        TClassExplorer& explorer = editor_.Explorer();
        if (TClassTreeNode* node = explorer.ClassNode(name))
            explorer.SelectNode(node);
    }

private:
    TClassEditor& editor_;
    std::function<void()> forgetSummaries_;
};

} // namespace

void TMainForm::CreateDocumentFeatures() {
    classPageSeam_ = std::make_unique<TMainClassPages>(*classEditor_, [this] {
        if (classSummaries_)
            classSummaries_->Clear();
    });
    documents_ = &AddFeature(std::make_unique<TDocumentCommands>(*this));
    documents_->SetClasses(classPageSeam_.get());
    InstallDocumentPages();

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
        documents_->Pages().ApplyGlobalViewerFont(FromQString(font.family()), font.pointSize(), 0);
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
