#pragma once
// The product's export routine %ZADOZAD: subtrees of globals or local variables copied into a BLOB
// and restored from it, on this server or another.
//
// The BLOB's data is a $LIST of records, each record itself a $LIST:
//   $LB("R", reference, n)          a reference as the export was given it, then its n nodes;
//   $LB("N", $LB(s1,...,sk), value) one node with data: its subscripts below the reference (none
//                                   for the reference's own node) and its value.
// Exports append; a reference exported twice is held twice, and an import takes the first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/Store.h"

namespace fenrik::emu {

struct ExportedNode {
    Path subscripts;
    Value value;
};

struct ExportedReference {
    std::string reference;
    std::vector<ExportedNode> nodes;
};

// Reads a BLOB's data whole; none when any record is damaged or a reference has fewer nodes than
// it announces. tick runs at every record (the job's liveness check).
std::optional<std::vector<ExportedReference>> ReadExportContent(std::string_view data,
                                                                const std::function<void()>& tick = {});
// One reference's records, to be appended to a BLOB's data; tick runs at every node.
std::string WriteExportRecords(const std::string& reference, const Node& subtree,
                               const std::function<void()>& tick = {});

// A reference as the routine takes it: an optional "^", a name (a local's or, after "^", a
// global's, as the parser reads them), optionally subscripts in parentheses, each a string literal
// or a number.
struct ParsedReference {
    bool global = false;
    std::string name;
    Path path;
};
std::optional<ParsedReference> ParseExportReference(std::string_view text);

} // namespace fenrik::emu
