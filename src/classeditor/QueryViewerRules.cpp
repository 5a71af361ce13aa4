// The query viewer's rules.

#include "classeditor/QueryViewerRules.h"

#include "classeditor/PageRules.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/Piece.h"

namespace fenrik {

namespace {

std::vector<std::string> Pieces(const std::string& text, char delimiter) {
    const TCachePiece pieces(text, delimiter);
    std::vector<std::string> list;
    for (int i = 0; i < pieces.Count(); ++i)
        list.push_back(pieces.GetPiece(i));
    return list;
}

} // namespace

std::vector<TQueryArg> QueryViewerArguments(const std::string& text) {
    std::vector<TQueryArg> args;
    for (const std::string& piece : Pieces(text, ',')) {
        // The number is parsed in 64 bits and then held to the 32-bit range: "3000000000" is a
        // valid integer but goes as text. So does "-1", which is excluded by name.
        const std::optional<std::int64_t> number = ServerTextToInteger(piece);
        if (number && *number != -1 && *number >= INT32_MIN && *number <= INT32_MAX)
            args.emplace_back(*number);
        else
            args.emplace_back(piece);
    }
    return args;
}

std::string QueryFieldEntry(const std::string& rowSpecEntry) {
    const TCachePiece parts(rowSpecEntry, ':');
    // A heading is the third part, so two parts are not enough: "Age:%Integer" gives just "Age".
    if (parts.Count() > 2)
        return Format(text::kFieldWithHeading, {parts.GetPiece(0), parts.GetPiece(2)});
    return parts.GetPiece(0);
}

// Undoes QueryFieldEntry: in "Name (Full Name)" the mark is found at 4, which leaves "Name". The
// first " (" counts, so a heading may contain brackets of its own.
std::string QueryFieldName(const std::string& entry) {
    const std::size_t at = entry.find(" (");
    return at == std::string::npos ? entry : std::string(Trim(std::string_view(entry).substr(0, at)));
}

std::vector<std::string> QueryFieldEntries(const TCacheQuery& query) {
    std::vector<std::string> entries;
    if (HasNameValue(query.Parameters, text::kRowSpecParam))
        for (const std::string& entry : Pieces(NameValue(query.Parameters, text::kRowSpecParam), ','))
            entries.push_back(QueryFieldEntry(entry));
    return entries;
}

std::vector<std::string> ExtentFieldEntries(const TCacheParameter& extentQuerySpec) {
    // The pieces are used as they are and don't pass through QueryFieldEntry, since they are
    // property names and not row spec entries.
    std::vector<std::string> entries = Pieces(extentQuerySpec.Default, ',');
    entries.emplace_back(text::kIdField);
    return entries;
}

} // namespace fenrik
