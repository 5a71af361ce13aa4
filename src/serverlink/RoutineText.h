#pragma once
// A routine's kind by its extension, and reading its lines from the routine global.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TServerRequests;

struct TRoutineType {
    int DocType = 0;    // 2 include, 3 intermediate, 4 macro, 5 Basic; 0 unknown
    std::string Global; // the routine global without "^"
    int ImageIndex = -1;
    int SelectedIndex = -1;
};

// By the extension, compared exactly (".INC", ".INT", ".BAS", ".MAC").
TRoutineType RoutineTypeByExt(std::string_view routineName);
// Appends the routine's lines (tabs read as blanks) and returns their number.
int LoadRoutineText(TServerRequests& connection, const std::string& routineName,
                    std::vector<std::string>& lines);
// The same lines as LoadRoutineText in a fixed number of requests plus one per 30,000 characters:
// the server gathers them into $LIST chunks that are read one request each. Raises
// ETarvelUserError for a name that is no routine name, before anything is sent.
int LoadRoutineTextInChunks(TServerRequests& connection, const std::string& routineName,
                            std::vector<std::string>& lines);

} // namespace fenrik
