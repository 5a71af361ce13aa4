/*
 * Turns field-list formats into server commands or expressions and decodes the $LIST that comes
 * back. ReadFieldList goes through a server variable, while EvaluateList gets its answer directly.
 */
#include "serverlink/DictionaryFields.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ServerText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace fenrik::dictionary {

std::int64_t ListInteger(const TCacheList& list, int pos) {
    return ServerTextToInteger(list.GetItem(pos)).value_or(0);
}

// Clamped before the cast, so the narrowing cannot wrap: -3 gives 0 and 5000000000 gives
// 2147483647.
int ListCount(const TCacheList& list, int pos) {
    return static_cast<int>(
        std::clamp<std::int64_t>(ListInteger(list, pos), 0, std::numeric_limits<std::int32_t>::max()));
}

// "s %s=$lb(%s.Name,%s.Type)" with X and Y gives "s X=$lb(Y.Name,Y.Type)". Positions written as %d
// must be filled beforehand, because other directives throw.
std::string FillFieldFormat(std::string_view format, std::string_view first, std::string_view rest) {
    std::string out;
    out.reserve(format.size() * 2);
    bool firstDone = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 >= format.size())
            throw std::invalid_argument("field list ends in '%'");
        char d = format[++i];
        if (d == '%') {
            out += '%';
        } else if (d == 's') {
            out += firstDone ? rest : first;
            firstDone = true;
        } else {
            throw std::invalid_argument("field list with a directive other than %s");
        }
    }
    return out;
}

TCacheList ReadFieldList(TServerRequests& server, const char* format, const std::string& object) {
    server.Execute(FillFieldFormat(format, VarItemInfo, object));
    TCacheList list;
    // VarItemInfo is shared by all reads and overwritten by the next, so its value is fetched at
    // once.
    list.SetText(server.GetValue(VarItemInfo));
    return list;
}

TCacheList EvaluateList(TServerRequests& server, const char* format, const std::string& object) {
    TCacheList list;
    list.SetText(server.GetValue(FillFieldFormat(format, object, object)));
    return list;
}

void ReadParameters(TServerRequests& server, const std::string& object, std::string_view collection, int pos,
                    std::vector<std::string>& lines) {
    const std::string at =
        Format("%s.%s.GetAt(%d).Parameters", {object, std::string(collection), std::int64_t{pos}});
    const auto next = [&](const std::string& key) {
        return server.GetValue(Format("%s.Next(%s)", {at, ServerValueLiteral(key)}));
    };
    // An empty key asks for the first entry, and an empty answer ends the walk. Each key costs two
    // requests, one for its value and one for the next key.
    for (std::string key = next(""); !key.empty(); key = next(key))
        lines.push_back(key + "=" + server.GetValue(Format("%s.GetAt(%s)", {at, ServerValueLiteral(key)})));
}

} // namespace fenrik::dictionary
