/*
 * Connects the Options command to the dialog and passes an accepted dialog's results on to the
 * rest of the window. FrameShown loads the highlighter colours and the viewer limits from the
 * hive. Each run of the command fills the form, waits for it, and calls the hooks after OK has
 * already written the settings.
 */
#include "options/ui/OptionsFeature.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "platform/CodePage.h"
#include "platform/SettingsHive.h"
#include "serverlink/Settings.h"

#include <QLineEdit>
#include <Qsci/qscilexer.h>

namespace fenrik {

TOptionsFeature::TOptionsFeature(TCommandRegistry& commands, TVRegistry& settings, THive& hive,
                                 TOptionsForm::THighlighters highlighters, TOptionsHooks hooks,
                                 QWidget* dialogParent)
    : commands_(commands), settings_(settings), hive_(hive), hooks_(std::move(hooks)),
      cspHighlighter_(std::make_unique<THtmlHighlighter>()) {
    // The form keeps this set, so the HTML highlighter must be in it before the form is built.
    highlighters.Csp = cspHighlighter_.get();
    form_ = new TOptionsForm(settings_, hive_, highlighters, dialogParent);
    form_->setWindowFlag(Qt::Dialog);
    form_->GlobalViewerFontChanged = [this](const QFont& font) {
        if (hooks_.globalViewerFontChanged)
            hooks_.globalViewerFontChanged(font);
    };
    commands_.SetHandler(TCommandId::Options, [this] { miOptionsClick(); });
}

TOptionsFeature::~TOptionsFeature() {
    commands_.RemoveHandler(TCommandId::Options);
    // Null when the parent window has deleted the form already, which makes this a no-op. The form
    // goes before the highlighter it points to.
    delete form_.data();
}

void TOptionsFeature::FrameShown() {
    const TOptionsForm::THighlighters& all = form_->Highlighters();
    for (THighlighter* h : {all.Cache, all.Sql, all.Basic, all.Csp})
        if (h)
            h->LoadColors(hive_);
    ReadGlobalViewerLimits(hive_, GlobalViewerLimits());
}

void TOptionsFeature::miOptionsClick() {
    TGlobalViewerLimits& limits = GlobalViewerLimits();
    // FormShow leaves these two boxes alone, so they are filled here from the live limits.
    form_->edtFetchTimes->setText(QString::number(limits.FetchTimes));
    form_->edtMaxLen->setText(QString::number(limits.MaxLen));
    form_->FormShow();
    if (form_->exec() != QDialog::Accepted)
        return;
    if (form_->ClassExplorerChanged() && hooks_.classExplorerChanged)
        hooks_.classExplorerChanged();
    ApplyGlobalViewerLimits(hive_, FromQString(form_->edtFetchTimes->text()),
                            FromQString(form_->edtMaxLen->text()), limits);
    // Read back from the store, where the form's OK has put the new values.
    const TOptionsValues values = ReadOptions(settings_);
    if (hooks_.completionChanged)
        hooks_.completionChanged(values.CodeComplete, DelayOfPosition(values.DelayPosition),
                                 values.ParametersHint);
    if (hooks_.editorSettingsChanged)
        hooks_.editorSettingsChanged(values);
}

} // namespace fenrik
