#pragma once
// Reading the members of a class that is not in the class list, for completion and hints only: no
// registration, tree node, document event or lock. One command gathers the class's properties and
// methods into $LIST chunks on the server; each chunk is one read and one kill clears up, so a
// class costs three requests plus one per 30,000 characters, whatever its member count.

#include "codeeditor/ClassCatalog.h"

#include <map>
#include <optional>
#include <string>

namespace fenrik {

class TServerRequests;

// The members of the class of that exact (normalised) name; none when the server has no such
// class. Raises ETarvelUserError for a name that is no class name, before anything is sent.
std::optional<TClassSummary> ReadClassSummary(TServerRequests& server, const std::string& className);

// Summaries read once per class and kept until Clear (the class model is initialised again by
// Refresh All or Reconnect) or Forget (the class entered the class list). Names are normalised as
// the class list looks them up; a name that is no class name is unknown, and nothing is sent.
class TClassSummaryCache : public TClassCatalog {
public:
    TClassSummaryCache(TServerRequests* server, int majorVersion) : server_(server), major_(majorVersion) {}

    const TClassSummary* FindClass(const QString& name) override;
    QStringList ClassListNames() const override { return {}; }

    void Clear() { cache_.clear(); }
    void Forget(const QString& name);
    void SetServer(TServerRequests* server, int majorVersion);

private:
    TServerRequests* server_;
    int major_;
    std::map<QString, std::optional<TClassSummary>> cache_; // none: the server has no such class
};

} // namespace fenrik
