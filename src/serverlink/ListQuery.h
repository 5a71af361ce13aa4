#pragma once
// The list query: a server dataset whose select code produces one row per group, each row's
// fields split at a one-character delimiter ("~" unless set). The data module's list query and
// the class-query runner fill it.

#include "serverlink/CacheDataSet.h"

#include <string>

namespace fenrik {

class TMListQuery : public TMCacheDataSet {
public:
    explicit TMListQuery(std::string name = {});

    const std::string& Delimiter() const { return delimiter_; }
    // Keeps the first character of the value; an empty value changes nothing.
    void SetDelimiter(const std::string& value);

    // Raises EMListQueryError without a connection, or when it cannot be made active.
    void CheckConnection();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    void CreateOnServer(TRowRecord& row) override;

private:
    void AddRowFromGroup(const std::string& value);
    void ReplaceActiveRow(const std::string& value);

    std::string delimiter_ = text::kDefaultDelimiter;
};

} // namespace fenrik
