#pragma once
// Rules of the UDL-text, SQL trigger and index dialogs that need no widgets: the next sequence
// number, a free trigger name, a free index parameter name and the index's parameter lines.

#include "classmodel/ClassMembers.h"

#include <string>
#include <utility>
#include <vector>

namespace fenrik {

class TCacheClass;

// One more than the largest sequence number of the texts, 0 for none.
std::int32_t NextUDLSequenceNumber(const TOwnedList<TCacheUDLTextDefinition>& texts);

// "NewTrigger%d" with the first number from 1 to 1000 the class has no trigger of; the bare
// pattern when every one is taken.
std::string NewTriggerName(const TCacheClass& cls);

// "Parameter%d" with the first number from 1 to 1000 that begins no row's caption (in any letter
// case); "DefaultParam" when none is free.
std::string NewIndexParameterName(const std::vector<std::string>& captions);

// "name=value" per row whose value is not empty, in row order.
TStringList IndexParameterLines(const std::vector<std::pair<std::string, std::string>>& rows);

} // namespace fenrik
