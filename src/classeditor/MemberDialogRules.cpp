// Rules of the small member dialogs.

#include "classeditor/MemberDialogRules.h"

#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "platform/Text.h"

#include <algorithm>

namespace fenrik {

std::int32_t NextUDLSequenceNumber(const TOwnedList<TCacheUDLTextDefinition>& texts) {
    if (texts.empty())
        return 0;
    // Starts from the first text's number and not from 0, so negative numbers count too: a single
    // text numbered -5 gives -4, while 3, 7 and 5 give 8.
    std::int32_t largest = texts[0].SequenceNumber;
    for (const TCacheUDLTextDefinition& t : texts)
        largest = std::max(largest, t.SequenceNumber);
    return largest + 1;
}

std::string NewTriggerName(const TCacheClass& cls) {
    for (int n = 1; n <= text::kNewMemberNumberMax; ++n) {
        // Numbers freed by deleted triggers are used again: with NewTrigger1 and NewTrigger3
        // present, the result is NewTrigger2.
        std::string name = Format(text::kNewTriggerName, {std::int64_t{n}});
        if (cls.IndexOfTrigger(name) < 0)
            return name;
    }
    return text::kNewTriggerName;
}

std::string NewIndexParameterName(const std::vector<std::string>& captions) {
    for (int n = 1; n <= text::kNewMemberNumberMax; ++n) {
        const std::string name = Format(text::kNewIndexParameter, {std::int64_t{n}});
        // Only the beginning of a caption is compared, so text after the name does not hide a
        // match. It also means that a lone "Parameter12" blocks Parameter1, and the result is
        // Parameter2.
        const bool taken = std::any_of(captions.begin(), captions.end(), [&](const std::string& caption) {
            return caption.size() >= name.size() &&
                   SameText(std::string_view(caption).substr(0, name.size()), name);
        });
        if (!taken)
            return name;
    }
    return text::kDefaultIndexParameter;
}

TStringList IndexParameterLines(const std::vector<std::pair<std::string, std::string>>& rows) {
    TStringList lines;
    // A row without a value leaves no line: ("A", "1"), ("B", "") gives just "A=1".
    for (const auto& [name, value] : rows)
        if (!value.empty())
            lines.push_back(Format("%s=%s", {name, value}));
    return lines;
}

} // namespace fenrik
