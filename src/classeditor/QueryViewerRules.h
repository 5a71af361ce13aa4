#pragma once
// The query viewer's rules: how the typed arguments are passed, which field entries a query
// offers, and the field an entry reads.

#include "classmodel/ClassMembers.h"
#include "serverlink/ObjectHolder.h"

#include <string>
#include <vector>

namespace fenrik {

// "10,abc,-1": a piece that is an integer other than -1 goes as that integer, any other as text.
std::vector<TQueryArg> QueryViewerArguments(const std::string& text);

// "Name:%String:Full Name" shows as "Name (Full Name)"; without a heading, the name alone.
std::string QueryFieldEntry(const std::string& rowSpecEntry);
// The field an entry reads: the text before " (", trimmed, or the whole entry.
std::string QueryFieldName(const std::string& entry);

// The entries of a query's ROWSPEC parameter line; none without one.
std::vector<std::string> QueryFieldEntries(const TCacheQuery& query);
// The entries of the "Extent" query: the EXTENTQUERYSPEC default's properties, then "ID".
std::vector<std::string> ExtentFieldEntries(const TCacheParameter& extentQuerySpec);

} // namespace fenrik
