#pragma once
// The Options command and what the window reads outside the settings store at show: the colours
// of the four highlighters and the global viewer's limits. It owns the one Options dialog and the
// HTML highlighter of the CSP editors.

#include "frame/FrameSeams.h"
#include "options/ui/OptionsForm.h"

#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>

namespace fenrik {

class TCodeInsightAdaptor;
class TCommandRegistry;
class THtmlHighlighter;
class TSynEdit;

// What the Options command does to the rest of the window after OK.
struct TOptionsHooks {
    // The pending class-page edits applied, then the class filters applied again to the tree.
    std::function<void()> classExplorerChanged;
    // "CodeComplete", its delay in milliseconds and "ParametersHint" reach the completion list.
    std::function<void(bool codeComplete, int delayMs, bool parametersHint)> completionChanged;
    // The editor settings reach every code editor.
    std::function<void(const TOptionsValues&)> editorSettingsChanged;
    // The global viewer takes the font as soon as it is chosen.
    std::function<void(const QFont&)> globalViewerFontChanged;
};

class TOptionsFeature : public TFrameFeature {
public:
    // Registers the Options command. The ObjectScript, SQL and Basic highlighters are the class
    // pages'; the HTML one is made here.
    TOptionsFeature(TCommandRegistry& commands, TVRegistry& settings, THive& hive,
                    TOptionsForm::THighlighters highlighters, TOptionsHooks hooks, QWidget* dialogParent);
    ~TOptionsFeature() override;
    TOptionsFeature(const TOptionsFeature&) = delete;
    TOptionsFeature& operator=(const TOptionsFeature&) = delete;

    // Colours of the four highlighters and the global viewer's limits.
    void FrameShown() override;

    void miOptionsClick();

    TOptionsForm& OptionsForm() const { return *form_; }
    // The store the "Code Templates" page edits.
    void SetTemplateStore(TCodeInsightAdaptor* store) { form_->SetTemplateStore(store); }
    THtmlHighlighter& CspHighlighter() const { return *cspHighlighter_; }

private:
    TCommandRegistry& commands_;
    TVRegistry& settings_;
    THive& hive_;
    TOptionsHooks hooks_;
    std::unique_ptr<THtmlHighlighter> cspHighlighter_;
    // A child of the window, freed here when the window has not freed it first.
    QPointer<TOptionsForm> form_;
};

} // namespace fenrik
