#pragma once
// The name index of ^BLOB is shared by three kinds of documents: a class's design under the class
// name "C", a class's stored reports under "C.TRVReport.R" and a project's pictures under "P.X".
// Names of different documents can be spelled alike (class "A.B" and picture "B" of project "A"),
// so a save or delete touches a name only when no other document on the server claims it, and
// never walks a prefix.

#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik {

struct TBlobNameOwner {
    enum class TKind { ClassDesign, StoredReport, ProjectPicture };
    TKind Kind = TKind::ClassDesign;
    std::string Document; // the class or the project
    std::string Item;     // the report or the picture; empty for a design

    bool operator==(const TBlobNameOwner&) const = default;
};

// The name each kind of document keeps its BLOB under.
std::string ReportBlobName(const std::string& className, const std::string& report);
std::string PictureBlobName(const std::string& project, const std::string& picture);

// Every document on the server that claims the name: a class of that name; a class C when the name
// is "C.TRVReport.R"; a project P that lists the picture or icon X when the name is "P.X".
std::vector<TBlobNameOwner> BlobNameOwners(TServerRequests& server, const std::string& name);
// The claimants other than self; empty when the name is self's alone.
std::vector<TBlobNameOwner> OtherBlobNameOwners(TServerRequests& server, const std::string& name,
                                                const TBlobNameOwner& self);
// "the design of class "C"", "the report "R" of class "C"", "the picture "X" of project "P"".
std::string DescribeBlobNameOwner(const TBlobNameOwner& owner);

// The numbers of every BLOB registered under exactly the name, in the index's order; the first
// is the name's BLOB, the others are left over from writes that did not finish.
std::vector<std::int64_t> BlobNumbersUnder(TServerRequests& server, const std::string& name);

} // namespace fenrik
