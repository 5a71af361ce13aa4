/*
 * Gathers a class's properties and methods on the server with one command, reads them back in
 * chunks and keeps the result per class name. ReadClassSummary sends the command, decodes the
 * chunks through ReadMembers and kills the server variable before it reports an outcome. FindClass
 * looks in the cache first; a miss asks the server, and the answer "no such class" is kept too.
 * Forget and SetServer drop entries, so pointers FindClass returned for them become invalid.
 */
#include "codeeditor/ClassSummary.h"

#include "codeeditor/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

#include <vector>

namespace fenrik {

namespace {

// Opens the definition as the class loader does and walks Properties (kind 1: name, type) and
// Methods (kind 2: name, formal spec, return type, class-method flag) into CSUMMARY(1..n), every
// chunk under 30,000 characters unless one member alone is longer. The object and every helper
// value live in CSUMMARY, so the one kill afterwards closes the object and leaves nothing behind.
constexpr char kGatherSummary[] =
    "k CSUMMARY s CSUMMARY=##class(%%Dictionary.ClassDefinition).%%OpenId(%s),CSUMMARY(\"n\")=0 "
    "i CSUMMARY'=\"\" s CSUMMARY(\"n\")=1,CSUMMARY(1)=\"\" f CSUMMARY(\"k\")=1,2 "
    "f CSUMMARY(\"i\")=1:1:$s(CSUMMARY(\"k\")=1:CSUMMARY.Properties.Count(),1:CSUMMARY.Methods.Count()) "
    "s CSUMMARY(\"e\")=$s(CSUMMARY(\"k\")=1:$lb(1,CSUMMARY.Properties.GetAt(CSUMMARY(\"i\")).Name,"
    "CSUMMARY.Properties.GetAt(CSUMMARY(\"i\")).Type),1:$lb(2,CSUMMARY.Methods.GetAt(CSUMMARY(\"i\")).Name,"
    "CSUMMARY.Methods.GetAt(CSUMMARY(\"i\")).FormalSpec,CSUMMARY.Methods.GetAt(CSUMMARY(\"i\")).ReturnType,"
    "CSUMMARY.Methods.GetAt(CSUMMARY(\"i\")).ClassMethod)) "
    "s:$l(CSUMMARY(CSUMMARY(\"n\")))+$l(CSUMMARY(\"e\"))>29999&&$l(CSUMMARY(CSUMMARY(\"n\"))) "
    "CSUMMARY(\"n\")=CSUMMARY(\"n\")+1,CSUMMARY(CSUMMARY(\"n\"))=\"\" "
    "s CSUMMARY(CSUMMARY(\"n\"))=CSUMMARY(CSUMMARY(\"n\"))_CSUMMARY(\"e\")";
constexpr char kSummaryChunkCount[] = "CSUMMARY(\"n\")";
constexpr char kSummaryChunk[] = "CSUMMARY(%d)";
constexpr char kSummaryVar[] = "CSUMMARY";

// Fields after the kind element. Both counts must match the $lb lists in kGatherSummary, or the
// reader loses its place in the flat list.
constexpr int kPropertyFields = 2;
constexpr int kMethodFields = 4;

// Reads the flat member list: a kind element, then that kind's fields.
bool ReadMembers(const TCacheList& chunk, TClassSummary& s) {
    // Kind 0 means that the next element is a kind. The elements 1, "Age", "%Integer", 2, "Save",
    // "", "%Status", 0 give one property and one instance method.
    std::vector<QString> fields;
    int kind = 0;
    bool ok = true;
    const bool whole = chunk.ForEach([&](const TListElement& e) {
        if (kind == 0) {
            const std::string k = e.Text();
            kind = k == "1" ? 1 : k == "2" ? 2 : -1;
            // The number of fields depends on the kind, so after an unknown one the rest cannot be
            // split into members.
            if (kind < 0) {
                ok = false;
                return false;
            }
            fields.clear();
            return true;
        }
        fields.push_back(ToQString(e.Text()));
        if (kind == 1 && int(fields.size()) == kPropertyFields) {
            s.Properties.push_back({fields[0], fields[1]});
            kind = 0;
        } else if (kind == 2 && int(fields.size()) == kMethodFields) {
            s.Methods.push_back(
                {fields[0], fields[1], fields[2], fields[3] != QLatin1String("0") && !fields[3].isEmpty()});
            kind = 0;
        }
        return true;
    });
    // The server starts a new chunk between members, so a chunk that ends with fields still due is
    // damaged.
    return whole && ok && kind == 0;
}

} // namespace

std::optional<TClassSummary> ReadClassSummary(TServerRequests& server, const std::string& className) {
    CheckServerName(TServerName::Class, className);
    server.Execute(Format(kGatherSummary, {ServerValueLiteral(className)}));
    // The count is 0 when the class did not open; a class without members has one empty chunk.
    const std::optional<std::int64_t> chunks = ServerTextToInteger(server.GetValue(kSummaryChunkCount));
    TClassSummary s;
    s.Name = ToQString(className);
    bool damaged = !chunks;
    for (std::int64_t i = 1; !damaged && i <= chunks.value_or(0); ++i) {
        TCacheList chunk;
        chunk.SetText(server.GetValue(Format(kSummaryChunk, {i})));
        if (!chunk.Text().empty() && !ReadMembers(chunk, s))
            damaged = true;
    }
    // Killed before damage is raised, so that path closes the object too.
    server.Kill(kSummaryVar);
    if (damaged)
        throw ETarvelUserError(Format(text::kSummaryDamaged, {className}));
    if (chunks.value_or(0) <= 0)
        return std::nullopt;
    return s;
}

const TClassSummary* TClassSummaryCache::FindClass(const QString& name) {
    const QString key = CatalogClassName(name, major_);
    if (!IsClassName(FromQString(key)))
        return nullptr;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        if (!server_)
            return nullptr;
        // A read that throws stores nothing, so the next lookup asks again.
        it = cache_.emplace(key, ReadClassSummary(*server_, FromQString(key))).first;
    }
    return it->second ? &*it->second : nullptr;
}

void TClassSummaryCache::Forget(const QString& name) {
    cache_.erase(CatalogClassName(name, major_));
}

void TClassSummaryCache::SetServer(TServerRequests* server, int majorVersion) {
    server_ = server;
    major_ = majorVersion;
    // Keys depend on the major version and entries on the server, so neither may outlive the
    // change.
    cache_.clear();
}

} // namespace fenrik
