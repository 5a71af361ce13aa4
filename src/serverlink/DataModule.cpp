/*
 * Runs the program's server session: construction wires the events, declares the settings and
 * connects, and later calls reopen the session with new or unchanged values. The debug-event
 * subscription is repeated after each open, because it belongs to the session. Events pass through
 * the two CC handlers to the sink and are dropped while none is set. Subclass lookup has two
 * halves: GetSubclasses fetches rows through COH and CLQ, and SubclassesOf works on them without
 * the server.
 */
#include "serverlink/DataModule.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/DataModuleStrings.h"
#include "serverlink/ListCodec.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <algorithm>
#include <exception>

namespace fenrik {

TDM* DM = nullptr;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> SupersOf(const TClassInfoRow& row) {
    std::vector<std::string> out;
    if (row.Super.empty())
        return out;
    TCachePiece pieces(row.Super, ',');
    for (int i = 0; i < pieces.Count(); ++i)
        out.push_back(pieces.GetPiece(i));
    return out;
}

} // namespace

// Seeds the result with the class and its direct children, then sweeps the rows until a pass adds
// nothing. For A with rows C (super B) and B (super A), seeding finds B, the first sweep adds C
// and the second ends the loop. A itself appears only if it has a row. className is compared as
// passed, so it must already be normalised to match the super names.
std::vector<std::string> SubclassesOf(const std::vector<TClassInfoRow>& rows, const std::string& className,
                                      int majorVersion) {
    std::vector<std::string> strings;
    // Parallel to rows by index, and built once because each sweep reads it again.
    std::vector<std::vector<std::string>> supers;
    supers.reserve(rows.size());
    for (const TClassInfoRow& row : rows) {
        std::vector<std::string> normalized;
        for (const std::string& super : SupersOf(row))
            normalized.push_back(NormalizeClassName(super, majorVersion));
        supers.push_back(std::move(normalized));
    }

    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].ClassName == className)
            strings.push_back(rows[r].ClassName);
        for (const std::string& super : supers[r])
            if (super == className)
                strings.push_back(NormalizeClassName(rows[r].ClassName, majorVersion));
    }
    bool added = true;
    while (added) {
        added = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const std::string& super : supers[r]) {
                if (!Contains(strings, super))
                    continue;
                std::string name = NormalizeClassName(rows[r].ClassName, majorVersion);
                // Only a new name asks for another sweep, so circular class data ends too.
                if (!Contains(strings, name)) {
                    strings.push_back(std::move(name));
                    added = true;
                }
            }
        }
    }
    return strings;
}

TDM::TDM(const TConnectionValues& values, THive* hive) : VR(hive), values_(values) {
    // Set before connecting, so code that runs during the connect can already reach the module.
    DM = this;
    // As the module is laid out: the connection's fixed properties and the settings table.
    CC.SetRaiseBreakFlowError(true);
    CC.SetNameSpace(text::kDefaultNameSpace);
    CC.SetServerPort(0);
    CC.SetTimeOut(text::kStreamedTimeOutMinutes);
    CC.Authorization().Active = false;
    CC.OnServerEvent = [this](TMConnect& sender, const std::string& name, const std::string& params) {
        CCServerEvent(sender, name, params);
    };
    CC.OnTerminalOutput = [this](TMConnect& sender, const std::string& value) {
        CCTerminalOutput(sender, value);
    };
    // CLQ points to CC, and COH to both. They are declared after what they point to, so they are
    // destroyed first; keep that member order.
    CLQ.SetCacheConnect(&CC);
    CLQ.SetDelimiter(text::kDefaultDelimiter);
    CLQ.SetCacheQueries(TMQueries());
    // Its string fields F0 to F9 of size 40 are every server dataset's own.
    COH.CacheConnect = &CC;
    COH.CacheListQuery = &CLQ;
    // Errors of creation are the application's to show; the connection then stays inactive.
    try {
        DeclareProgramSettings(VR);
        VR.Loaded();
        DataModule1Create();
    } catch (const std::exception& e) {
        // An exception leaving the constructor would skip the destructor and leave DM pointing at
        // a dead object.
        ShowErrorMsg(e.what());
    }
}

TDM::~TDM() {
    // Both handlers capture this, so they are detached before the members are torn down.
    CC.OnServerEvent = nullptr;
    CC.OnTerminalOutput = nullptr;
    // A module created later may have taken over DM, and this one must not clear it then.
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModule1Create() {
    VR.RootKey = text::kSettingsRootKey;
    ConnectWith(values_);
}

void SetConnectionValues(TMConnect& cc, const TConnectionValues& values) {
    cc.SetServerAddress(values.Address);
    cc.SetHost(values.Host);
    cc.SetServerPort(PortOf(values));
    cc.SetNameSpace(values.NameSpace);
    cc.SetTimeOut(TimeOutMinutesOf(values));
    TMAuthorization& auth = cc.Authorization();
    auth.UserName = values.UserName;
    auth.Password = values.Password;
    // The fixed program name is sent; values.AppName is not used here.
    auth.Application = text::kApplicationName;
    auth.Active = true;
}

void TDM::ConnectWith(const TConnectionValues& values) {
    CC.SetActive(false);
    SetConnectionValues(CC, values);
    CC.SetActive(true);
    SubscribeDebugEvents();
}

void TDM::SubscribeDebugEvents() {
    if (CC.Active())
        CC.Execute("d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")");
}

bool TDM::Reconnect() {
    // Copies, not references, because ConnectWith overwrites these properties even when the open
    // then fails. The initialiser fills the members in declaration order.
    struct Saved {
        std::string address, host, nameSpace, userName, password;
        int port, timeOutMs;
    } saved{CC.ServerAddress(),          CC.Host(),       CC.NameSpace(), CC.Authorization().UserName,
            CC.Authorization().Password, CC.ServerPort(), CC.TimeOut()};
    try {
        ConnectWith(values_);
        // A connect that ends inactive without an error is a failure too.
        if (CC.Active())
            return true;
        // Caught just below, so a silent failure takes the same path of message and restore as a
        // raised one.
        throw ETarvelUserError(text::kReconnectNotActive);
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    }
    // Back to the previous connection; its failure is the caller's.
    CC.SetActive(false);
    CC.SetServerAddress(saved.address);
    CC.SetHost(saved.host);
    CC.SetServerPort(saved.port);
    CC.SetNameSpace(saved.nameSpace);
    // The saved time-out is in milliseconds, while SetTimeOut takes minutes: ten minutes was saved
    // as 600000.
    CC.SetTimeOutMilliseconds(saved.timeOutMs);
    CC.Authorization() = {true, saved.userName, saved.password, text::kApplicationName};
    CC.SetActive(true);
    SubscribeDebugEvents();
    return false;
}

void TDM::ReopenLostLink() {
    // The values are still the connection's own: only the open steps run again.
    CC.SetActive(false);
    CC.SetActive(true);
    if (!CC.Active())
        throw ETarvelUserError(text::kReconnectNotActive);
    SubscribeDebugEvents();
}

void TDM::CCTerminalOutput(TMConnect&, const std::string& value) {
    // Texts of up to two characters are dropped, a bare line break among them. From longer ones a
    // single leading break is removed: "\r\nabc" arrives as "abc".
    if (value.size() <= 2)
        return;
    std::string text = value;
    if (text.compare(0, 2, "\r\n") == 0)
        text.erase(0, 2);
    if (sink_)
        sink_->AppendMessageText(text);
}

void TDM::CCServerEvent(TMConnect&, const std::string& eventName, const std::string& eventParams) {
    if (eventName != text::kDebugEventName || !sink_)
        return;
    TCacheList list;
    list.SetText(eventParams);
    sink_->AddEventLogRow(list.GetItem(1), list.GetItem(2), list.GetItem(3));
}

void TDM::ShowClassProgress(const std::string& text, const std::string& className, int position) {
    if (sink_)
        sink_->ShowProgress(Format(text, {className}), position);
}

// Appends to strings without clearing it. Columns are taken by position, class name first and
// supers second; a result with fewer than two columns adds nothing.
void TDM::GetSubclasses(std::vector<std::string>& strings, const std::string& className, int majorVersion) {
    COH.RunQuery("%ClassDefinition", "ClassInfo", {});
    std::vector<TClassInfoRow> rows;
    if (CLQ.FieldCount() >= 2)
        for (CLQ.First(); !CLQ.Eof(); CLQ.Next())
            rows.push_back({CLQ.Fields(0).AsString(), CLQ.Fields(1).AsString()});
    std::vector<std::string> found = SubclassesOf(rows, className, majorVersion);
    strings.insert(strings.end(), found.begin(), found.end());
}

int TDM::FindEventHandler(const void*, const std::string&) const {
    return 0;
}

} // namespace fenrik
