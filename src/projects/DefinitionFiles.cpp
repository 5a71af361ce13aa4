/*
 * Moves class and form definitions in and out of a carrier BLOB by building server expressions and
 * checking their numeric answers. For an export the carrier is created, filled entry by entry and
 * then copied out with ReadCarrier; for an import WriteCarrier fills it and ListBlob tells what it
 * holds. ReferenceKey parses the listed references, and the two functions after it use it to pick
 * out class names and report keys. A form import builds new BLOBs beside the old ones and removes
 * the old ones last, so a failed restore can be undone. The carrier's number travels as an
 * argument, and the connection is the only member used.
 */
#include "projects/DefinitionFiles.h"

#include "designer/StoredReports.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "projects/DefinitionStrings.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <QBuffer>

#include <algorithm>

namespace fenrik {

namespace {

// Used both as the key given to CreateBlob and as the name shown when no carrier is made.
constexpr char kCarrierKind[] = "EXIMBLOB";

// Text that is no integer counts as 0, which the tests against 1 below take as a refusal.
std::int64_t Answer(const std::string& text) {
    return ServerTextToInteger(text).value_or(0);
}

// Only an answer of 1 or more passes; anything else ends the export with an exception.
void Exported(const std::string& answer) {
    if (Answer(answer) < 1)
        throw ETarvelUserError(text::kDefinitionExportError);
}

} // namespace

int TDefinitionTransfer::CreateCarrier() {
    const int n = TBlobTransfer(cc_).CreateBlob(kCarrierKind);
    if (n <= 0)
        throw ETarvelUserError(Format(text::kBlobNotCreated, {std::string(kCarrierKind)}));
    return n;
}

void TDefinitionTransfer::DeleteCarrier(int blob) noexcept {
    try {
        TBlobTransfer(cc_).DeleteBlob(blob);
    } catch (...) {
        // The error that ended the command is the one the user sees.
    }
}

// A result of -1 is the one turned into an error, reported as a lock held by another process.
void TDefinitionTransfer::ReadCarrier(int blob, QIODevice& stream) {
    if (TBlobTransfer(cc_).ReadPlainBlob(blob, stream) == -1)
        throw ETarvelUserError(Format(text::kCarrierBlobLocked, {std::int64_t{blob}}));
}

void TDefinitionTransfer::WriteCarrier(int blob, QIODevice& stream) {
    if (TBlobTransfer(cc_).WriteBlobData(blob, stream) == -1)
        throw ETarvelUserError(Format(text::kBlobWriteLocked, {std::int64_t{blob}}));
}

void TDefinitionTransfer::ExportClassEntry(int blob, const std::string& name) {
    Exported(cc_.GetValue(
        Format("$$ExportToBLOB^%%ZADOZAD(%d,%s)", {std::int64_t{blob}, ReferenceLiteral("^oddDEF", name)})));
}

void TDefinitionTransfer::ExportBlobIndex(int blob, const std::string& key) {
    Exported(cc_.GetValue(
        Format("$$ExportToBLOB^%%ZADOZAD(%d,%s)", {std::int64_t{blob}, ReferenceLiteral("^BLOB", key)})));
}

// Addresses the BLOB by number, where ExportBlobIndex goes by key. Carrier 12 and number 40 give
// $$ExportToBLOB^%ZADOZAD(12,"^BLOB(40)").
void TDefinitionTransfer::ExportBlob(int blob, std::int64_t number) {
    Exported(
        cc_.GetValue(Format("$$ExportToBLOB^%%ZADOZAD(%d,\"^BLOB(%d)\")", {std::int64_t{blob}, number})));
}

void TDefinitionTransfer::ExportClassesToBlob(int blob, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        ExportClassEntry(blob, name);
}

void TDefinitionTransfer::ExportFormToBlob(int blob, const std::vector<std::string>& names,
                                           TDefinitionForms& forms) {
    for (const std::string& name : names) {
        // Has to come before FormReportNames, which answers for the loaded form.
        forms.LoadFormClass(name);
        // Looked up before the form's first export, so a form without a design raises before
        // anything of it enters the carrier.
        const auto design = NamedBlobNumber(cc_, name);
        if (!design)
            throw ETarvelUserError(Format(text::kNotValidFormClass, {name}));
        ExportClassEntry(blob, name);
        ExportBlobIndex(blob, name);
        ExportBlob(blob, *design);
        for (const std::string& report : forms.FormReportNames(name)) {
            // Reports are kept under the form's own report keys.
            const std::string key = ReportKeyPrefix(name) + report;
            const auto n = NamedBlobNumber(cc_, key);
            if (!n)
                throw ETarvelUserError(Format(text::kReportDataMissing, {report}));
            ExportBlobIndex(blob, key);
            ExportBlob(blob, *n);
        }
    }
}

std::vector<std::string> TDefinitionTransfer::ListBlob(int blob) {
    TCacheList list;
    list.SetText(cc_.GetValue(Format("$$ListBLOB^%%ZADOZAD(%d)", {std::int64_t{blob}})));
    std::vector<std::string> references;
    // The list counts its items from 1, hence the loop's bounds.
    for (int i = 1; i <= list.Count(); ++i)
        references.push_back(list.GetItem(i));
    return references;
}

bool TDefinitionTransfer::ImportClassFromBlob(int blob, const std::string& name) {
    return Answer(cc_.GetValue(Format("$$ImportFromBLOB^%%ZADOZAD(%d,%s)",
                                      {std::int64_t{blob}, ReferenceLiteral("^oddDEF", name)}))) >= 1;
}

// The third argument sends the saved index entry to the local array BLOB, without the caret, so
// the server's own ^BLOB index is not overwritten.
std::optional<std::int64_t> TDefinitionTransfer::SavedBlobNumber(int blob, const std::string& key) {
    if (Answer(cc_.GetValue(
            Format("$$ImportFromBLOB^%%ZADOZAD(%d,%s,%s)",
                   {std::int64_t{blob}, ReferenceLiteral("^BLOB", key), ReferenceLiteral("BLOB", key)}))) < 1)
        return std::nullopt;
    const std::string literal = ServerValueLiteral(key);
    // $o with an empty last subscript gives the first subscript under the key, which is the number
    // the BLOB had at its source.
    const auto saved = ServerTextToInteger(cc_.GetValue(Format("$o(BLOB(%s,\"\"))", {literal})));
    cc_.Kill(Format("BLOB(%s)", {literal}));
    return saved;
}

// Copies between two numbers: saved 40 and target 95 read ^BLOB(40) from the carrier and write it
// to ^BLOB(95).
bool TDefinitionTransfer::RestoreBlob(int blob, std::int64_t saved, int target) {
    return Answer(cc_.GetValue(Format("$$ImportFromBLOB^%%ZADOZAD(%d,\"^BLOB(%d)\",\"^BLOB(%d)\")",
                                      {std::int64_t{blob}, saved, std::int64_t{target}}))) >= 1;
}

void TDefinitionTransfer::ImportFormFromBlob(int blob, const std::vector<std::string>& names) {
    // A form's name is itself the key of its design BLOB, so the names start the list and the
    // report keys follow.
    std::vector<std::string> keys = names;
    for (std::string& key : DefinitionReportKeys(ListBlob(blob), names))
        keys.push_back(std::move(key));

    struct TReplaced {
        int created;
        std::optional<std::int64_t> old;
    };
    std::vector<TReplaced> replaced;
    TBlobTransfer blobs(cc_);
    try {
        for (const std::string& key : keys) {
            // Looked up before the new BLOB registers under the same key.
            const auto old = NamedBlobNumber(cc_, key);
            const int created = blobs.CreateBlob(key);
            if (created <= 0)
                throw ETarvelUserError(Format(text::kBlobNotCreated, {key}));
            // Recorded before the restore, so the catch block also deletes this BLOB when its own
            // restore fails.
            replaced.push_back({created, old});
            const auto saved = SavedBlobNumber(blob, key);
            if (!saved || !RestoreBlob(blob, *saved, created))
                throw ETarvelUserError(text::kDefinitionImportError);
        }
        for (const std::string& name : names)
            if (!ImportClassFromBlob(blob, name))
                throw ETarvelUserError(text::kDefinitionImportError);
    } catch (...) {
        for (const TReplaced& r : replaced) {
            // Each deletion has its own try, so one that fails does not keep the rest from being
            // deleted.
            try {
                blobs.DeleteBlob(r.created);
            } catch (...) {
                // The restore's error is the one to report.
            }
        }
        throw;
    }
    // Stands outside the try: the new BLOBs are in use by now, and an error while deleting an old
    // one must not remove them.
    for (const TReplaced& r : replaced)
        if (r.old)
            blobs.DeleteBlob(static_cast<int>(*r.old));
}

std::optional<std::string> ReferenceKey(std::string_view reference, std::string_view global) {
    const std::string head = "^" + std::string(global) + "(\"";
    if (!reference.starts_with(head) || !reference.ends_with("\")"))
        return std::nullopt;
    // For ^BLOB("A""B") the head takes 7 of 13 characters and the tail 2, which leaves the 4 of
    // A""B and the key A"B.
    const std::string_view body = reference.substr(head.size(), reference.size() - head.size() - 2);
    // Inside the literal every quote comes doubled.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '"')
            continue;
        // A single quote ends the literal early, so ^BLOB("a","b") is refused: the quote after a
        // is followed by a comma.
        if (i + 1 >= body.size() || body[i + 1] != '"')
            return std::nullopt;
        ++i;
    }
    return UndoubleQuotes(body);
}

std::vector<std::string> DefinitionClassNames(const std::vector<std::string>& references) {
    std::vector<std::string> names;
    for (const std::string& reference : references)
        if (auto name = ReferenceKey(reference, "oddDEF"))
            names.push_back(std::move(*name));
    return names;
}

std::vector<std::string> DefinitionReportKeys(const std::vector<std::string>& references,
                                              const std::vector<std::string>& forms) {
    std::vector<std::string> keys;
    for (const std::string& reference : references) {
        auto key = ReferenceKey(reference, "BLOB");
        if (!key)
            continue;
        const bool ofForm = std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
            const std::string prefix = ReportKeyPrefix(form);
            // The size test drops a key that is just the prefix and so names no report.
            return key->size() > prefix.size() && key->starts_with(prefix);
        });
        if (ofForm)
            keys.push_back(std::move(*key));
    }
    return keys;
}

} // namespace fenrik
