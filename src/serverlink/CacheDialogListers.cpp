/*
 * Turns the documents on a server into entries for the dialog's list, one kind of document at a
 * time. List picks the listers by extension; each lister gets raw names by stepping through a
 * global (Walk), by running a class query (FirstColumn) or from TCacheCSP, tests them against the
 * mask and appends an entry for each name that fits. Nothing here clears the output list, so the
 * results of several masks add up and the caller must empty it first.
 */
#include "serverlink/CacheDialogListers.h"

#include "platform/Text.h"
#include "serverlink/CacheDialogNames.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/Connection.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <algorithm>

namespace fenrik {

namespace {

// Walks, one request per name, starting at the empty name.
constexpr char kNextBasicOrIntermediate[] = "$O(^ROUTINE(%s))";
// BASIC and intermediate routines share ^ROUTINE, and this node tells them apart. $G answers an
// empty string where the node is missing, and such a routine is listed as intermediate code.
constexpr char kRoutineLanguage[] = "$G(^ROUTINE(%s,\"LANG\"))";
constexpr char kBasicLanguage[] = "9";
constexpr char kNextInclude[] = "$O(^rINC(%s))";
constexpr char kNextMacro[] = "$O(^rMAC(%s))";
constexpr char kFetchGlobals[] = "d Fetch^%GD(\"*\",0,0)";
// The percent sign is doubled because this text passes through Format, while kFetchGlobals and
// kGlobalsFetched are sent as they stand. The $j subscript is the number of the server process, so
// fetching, walking and killing must use the same connection.
constexpr char kNextGlobal[] = "$O(^%%utility($j,%s))";
constexpr char kGlobalsFetched[] = "^%utility($j)";
constexpr char kNextProject[] = "$o(%s(%s))";
constexpr char kProjectGlobal[] = "^TarvProject";

// Class queries, run into a list query of the dialog's own.
constexpr char kLocalListQuery[] = "CLQLocal";
constexpr char kClassQueryClass[] = "%ClassDefinition";
constexpr char kClassQuery[] = "ClassInfo";
constexpr char kCSPAppsClass[] = "%CSP.Apps";
constexpr char kCSPAppListQuery[] = "CSPAppList";
constexpr char kCSPFileSetQuery[] = "CSPFileSet";

constexpr char kBasicExt[] = ".BAS";
constexpr char kClassExt[] = ".cls";
constexpr char kIncludeExt[] = ".INC";
constexpr char kIntermediateExt[] = ".INT";
constexpr char kMacroExt[] = ".MAC";
constexpr char kGlobalExt[] = ".glb";
constexpr char kProjectExt[] = ".prj";
constexpr char kCSRExt[] = ".CSR";

// The first column of every row of a class query.
std::vector<std::string> FirstColumn(TMConnect& cc, const std::string& cls, const std::string& query,
                                     const std::vector<TQueryArg>& args) {
    // The holder points at rows, so rows is declared first and outlives it.
    TMListQuery rows(kLocalListQuery);
    rows.SetCacheConnect(&cc);
    TMObjectHolder holder;
    holder.CacheConnect = &cc;
    holder.CacheListQuery = &rows;
    std::vector<std::string> out;
    holder.RunQuery(cls, query, args);
    // A query that gives no columns yields an empty result instead of a read of field 0.
    if (rows.FieldCount() > 0)
        for (rows.First(); !rows.Eof(); rows.Next())
            out.push_back(rows.Fields(0).AsString());
    rows.Close();
    return out;
}

TCacheDialogItem Item(std::string caption, int image, const char* typeText) {
    TCacheDialogItem item;
    item.Caption = std::move(caption);
    item.ImageIndex = image;
    item.TypeText = typeText;
    return item;
}

} // namespace

std::vector<std::string> ServerClassNames(TMConnect& cc) {
    return FirstColumn(cc, kClassQueryClass, kClassQuery, {});
}

// A percent sign anywhere in the name counts, so "%ABC" and "A%B" are both left out when the
// filter applies.
bool TServerDocumentLister::Hidden(const std::string& name, bool namespaceFilter) const {
    return namespaceFilter && HideOtherNamespaces && name.find('%') != std::string::npos;
}

// The mask and namespace tests run before take, so a lister that sends a further request from
// take, as the two ^ROUTINE listers do, pays for it only on names that fit.
template <typename Next, typename Take>
void TServerDocumentLister::Walk(Next next, const std::string& mask, bool namespaceFilter, Take take) {
    WalkServerNames(cc_, next, [&](const std::string& name) {
        if (MatchesMask(name, mask, true) && !Hidden(name, namespaceFilter))
            take(name);
    });
}

// Compares the extension exactly, so the caller must upper-case it: ".cls" finds nothing, ".CLS"
// runs ListClasses.
bool TServerDocumentLister::List(const std::string& upperExt, const std::string& baseMask,
                                 std::vector<TCacheDialogItem>& out) {
    using TLister = void (TServerDocumentLister::*)(const std::string&, std::vector<TCacheDialogItem>&);
    struct TKind {
        const char* ext;
        TLister lister;
    };
    // In the order ".*" runs them.
    static constexpr TKind kinds[] = {
        {".CSP", &TServerDocumentLister::ListCSPApplications},
        {".CSR", &TServerDocumentLister::ListCSRFiles},
        {".BAS", &TServerDocumentLister::ListBasicRoutines},
        {".CLS", &TServerDocumentLister::ListClasses},
        {".INC", &TServerDocumentLister::ListIncludeFiles},
        {".INT", &TServerDocumentLister::ListIntermediateRoutines},
        {".MAC", &TServerDocumentLister::ListMacroRoutines},
        {".GLB", &TServerDocumentLister::ListGlobals},
        {".PRJ", &TServerDocumentLister::ListProjects},
    };
    const bool all = upperExt == ".*";
    // Records that the extension named a kind, not that anything was found: a mask without matches
    // still gives true.
    bool known = false;
    for (const TKind& kind : kinds) {
        if (all || upperExt == kind.ext) {
            (this->*kind.lister)(baseMask, out);
            known = true;
        }
    }
    return known;
}

void TServerDocumentLister::ListCSPApplications(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    for (const std::string& app : TCacheCSP::GetCSPApplications(cc_)) {
        if (!MatchesMask(app, mask, true))
            continue;
        TCacheDialogItem item = Item(app, ciFolder, text::kTypeCSPApplication);
        // The record makes the model open this entry as a folder rather than offer it as a
        // document; an application carries no server file name.
        item.Record = TCSPNodeData{TCSPNodeData::kApplication, app, {}};
        out.push_back(std::move(item));
    }
}

void TServerDocumentLister::ListCSRFiles(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    for (const std::string& app : FirstColumn(cc_, kCSPAppsClass, kCSPAppListQuery, {})) {
        // FirstColumn hands back a finished list, so the outer query is closed before this one
        // runs under the same list query name. One query is sent for each application.
        for (const std::string& file : FirstColumn(cc_, kCSPAppsClass, kCSPFileSetQuery, {TQueryArg(app)})) {
            // The mask is tested against the file's name without its extension, and the
            // application does not count. A file "x.csr" of "/csp/a" fits the mask "x" and is
            // shown as "/csp/a/x.csr".
            if (Upper(NameExtension(file)) == kCSRExt &&
                MatchesMask(std::string(NameWithoutExtension(file)), mask, true))
                out.push_back(Item(app + "/" + file, ciCSRFile, text::kTypeCSRFile));
        }
    }
}

void TServerDocumentLister::ListBasicRoutines(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    Walk([](const std::string& n) { return Format(kNextBasicOrIntermediate, {ServerValueLiteral(n)}); }, mask,
         true,
         [&](const std::string& name) {
             if (cc_.GetValue(Format(kRoutineLanguage, {ServerValueLiteral(name)})) == kBasicLanguage)
                 out.push_back(Item(name + kBasicExt, ciBasicRoutine, text::kTypeBasicRoutine));
         });
}

void TServerDocumentLister::ListClasses(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    for (const std::string& name : FirstColumn(cc_, kClassQueryClass, kClassQuery, {}))
        if (MatchesMask(name, mask, true) && !Hidden(name, true))
            out.push_back(Item(name + kClassExt, ciClass, text::kTypeClass));
}

void TServerDocumentLister::ListIncludeFiles(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    Walk([](const std::string& n) { return Format(kNextInclude, {ServerValueLiteral(n)}); }, mask, true,
         [&](const std::string& name) {
             out.push_back(Item(name + kIncludeExt, ciInclude, text::kTypeInclude));
         });
}

void TServerDocumentLister::ListIntermediateRoutines(const std::string& mask,
                                                     std::vector<TCacheDialogItem>& out) {
    Walk([](const std::string& n) { return Format(kNextBasicOrIntermediate, {ServerValueLiteral(n)}); }, mask,
         true,
         [&](const std::string& name) {
             // Anything but "9" counts, an empty answer included. A ".*" listing walks ^ROUTINE
             // twice, and this answer decides under which of the two kinds a name appears.
             if (cc_.GetValue(Format(kRoutineLanguage, {ServerValueLiteral(name)})) != kBasicLanguage)
                 out.push_back(Item(name + kIntermediateExt, ciIntermediate, text::kTypeIntermediate));
         });
}

void TServerDocumentLister::ListMacroRoutines(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    Walk([](const std::string& n) { return Format(kNextMacro, {ServerValueLiteral(n)}); }, mask, true,
         [&](const std::string& name) { out.push_back(Item(name + kMacroExt, ciMacro, text::kTypeMacro)); });
}

void TServerDocumentLister::ListGlobals(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    // The server lists "^NAME"; the mask is matched against the name without its "^".
    std::string base = mask;
    // List has already cut the mask's own extension, but a direct caller may pass it along:
    // "^ABC.GLB" becomes "^ABC" here and "ABC" below.
    if (const std::size_t at = Upper(base).find(Upper(kGlobalExt)); at != std::string::npos)
        base.erase(at, std::string_view(kGlobalExt).size());
    if (!base.empty() && base.front() == '^')
        base.erase(0, 1);
    // Fetch fills a scratch global of this server process, the walk reads it name by name, and
    // Kill removes it, so the three steps must keep this order.
    cc_.Execute(kFetchGlobals);
    std::vector<std::string> names;
    // The walk takes names unfiltered because they still begin with "^"; the mask and the
    // namespace filter are applied below to the bare name.
    Walk([](const std::string& n) { return Format(kNextGlobal, {ServerValueLiteral(n)}); }, "*", false,
         [&](const std::string& listed) { names.push_back(listed.substr(1)); });
    cc_.Kill(kGlobalsFetched);
    for (const std::string& name : names)
        if (MatchesMask(name, base, true) && !Hidden(name, true))
            out.push_back(Item("^" + name + kGlobalExt, ciGlobal, text::kTypeGlobal));
}

void TServerDocumentLister::ListProjects(const std::string& mask, std::vector<TCacheDialogItem>& out) {
    Walk(
        [](const std::string& n) {
            return Format(kNextProject, {std::string(kProjectGlobal), ServerValueLiteral(n)});
        },
        mask, false,
        [&](const std::string& name) { out.push_back(Item(name + kProjectExt, ciProject, "")); });
}

void TServerDocumentLister::ListCSPFolder(const std::string& address, bool typeTexts,
                                          std::vector<TCacheDialogItem>& out) {
    // Collected apart so that folders can go first. A server order of A, x.csp, B, y.csp comes out
    // as B, A, x.csp, y.csp.
    std::vector<TCacheDialogItem> folders, files;
    for (const std::string& serverName : TCacheCSP::GetCSPFiles(cc_, address)) {
        const std::string caption = CSPFileCaption(serverName);
        const bool folder = CSPDirectoryExists(serverName, cc_);
        // Without typeTexts folders and files alike get an empty type text.
        TCacheDialogItem item = Item(caption, folder ? ciFolder : ciServerPage,
                                     !typeTexts ? ""
                                     : folder   ? text::kTypeCSPDirectory
                                                : text::kTypeServerPage);
        // The path is built from the address and the caption, as "/csp/a" and "x.csp" give
        // "/csp/a/x.csp"; the server's own name is kept beside it.
        item.Record = TCSPNodeData{folder ? TCSPNodeData::kFolder : TCSPNodeData::kFile,
                                   address + "/" + caption, serverName};
        (folder ? folders : files).push_back(std::move(item));
    }
    // Each folder was inserted at the top, so they stand in the reverse of the server's order.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        out.push_back(std::move(*it));
    for (TCacheDialogItem& item : files)
        out.push_back(std::move(item));
}

} // namespace fenrik
