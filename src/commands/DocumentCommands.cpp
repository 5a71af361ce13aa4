/*
 * Carries out the document commands on whichever page the window shows on its left. The page is
 * looked up at each call, so one Save command serves every kind of document. For "save as" the
 * page makes the offer and gets its name back through ChooseName, which asks in a server dialog.
 */
#include "commands/DocumentCommands.h"

#include "frame/CommandRegistry.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CommonStrings.h"
#include "sources/RoutineEditing.h"

namespace fenrik {

TDocumentCommands::TDocumentCommands(TCompileHost& host, TDocuments& documents)
    : host_(host), documents_(documents) {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.SetHandler(TCommandId::RefreshAll, [this] { miRefreshAllClick(); });
    commands.SetHandler(TCommandId::SaveAs, [this] { miSaveAsClick(); });
    commands.SetHandler(TCommandId::Save, [this] { Shown().Save(); });
    commands.SetHandler(TCommandId::Delete, [this] { Shown().Delete(); });
    commands.SetHandler(TCommandId::Refresh, [this] { Shown().Refresh(); });
    commands.SetHandler(TCommandId::Close, [this] { Shown().Close(); });
    commands.SetHandler(TCommandId::CloseAll, [this] { CloseAllTabs(Shown()); });
}

// The handlers capture this, so they are removed before the object goes; the host must outlive it.
TDocumentCommands::~TDocumentCommands() {
    TCommandRegistry& commands = host_.CommandRegistry();
    for (TCommandId id : {TCommandId::RefreshAll, TCommandId::SaveAs, TCommandId::Save, TCommandId::Delete,
                          TCommandId::Refresh, TCommandId::Close, TCommandId::CloseAll})
        commands.RemoveHandler(id);
}

TDocumentPage& TDocumentCommands::Shown() const {
    return documents_.Page(host_.LeftPageShown());
}

void TDocumentCommands::miRefreshAllClick() {
    Shown().RefreshAll();
}

void TDocumentCommands::tbNewClick() {
    Shown().New();
}

void TDocumentCommands::miSaveAsClick() {
    Shown().SaveAs([this](const TSaveAsOffer& offer) { return ChooseName(offer); });
}

std::string TDocumentCommands::ChooseName(const TSaveAsOffer& offer) {
    TCacheSaveDialog dialog;
    dialog.Filter = offer.Filter;
    dialog.SetFileName(offer.FileName);
    dialog.Caption = offer.Caption;
    dialog.FilterIndex = offer.FilterIndex;
    dialog.CacheConnect = host_.DialogConnection();
    // A cancelled dialog returns an empty name without a message.
    if (!host_.ExecuteDialog(dialog))
        return {};
    std::string name = dialog.FileName();
    // An accepted dialog without a name also returns empty, but the user is told first.
    if (name.empty())
        ShowInfoMsg(text::kNoFilesSelected);
    return name;
}

} // namespace fenrik
