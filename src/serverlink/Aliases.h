#pragma once
// Connection aliases: named sets of connection values kept on the settings hive, one sub-key per
// alias under the aliases key, with the name of the alias and the user name last used. The
// password is not part of an alias and is never stored.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class THive;

struct TAlias {
    std::string Name;
    std::string Address;
    std::string Host;
    std::string Port;
    std::string NameSpace;
    std::string TimeOut;
    std::string AppName;
    std::string ClassName;

    bool operator==(const TAlias&) const = default;
};

// Why a name cannot be stored as an alias, or empty when it can. Names are compared ignoring
// case, as hive key names are.
std::string AliasNameProblem(std::string_view name);
std::string NewAliasNameProblem(std::string_view name, const std::vector<TAlias>& existing);

// Index of the alias with the name (ignoring case), or -1.
int FindAlias(const std::vector<TAlias>& aliases, std::string_view name);

class TAliasStore {
public:
    // Works on the given hive, or on the program's hive at each use.
    explicit TAliasStore(THive* hive = nullptr) : hive_(hive) {}

    // Every alias, ordered by name ignoring case as the registry lists keys; creates the aliases
    // key when missing. A missing value reads as empty.
    std::vector<TAlias> Load() const;
    // Creates the alias's sub-key and writes its seven values. Raises ETarvelUserError for a
    // name that would write anywhere but its own sub-key.
    void Write(const TAlias& alias);
    // Deletes the alias's sub-key; a name that is not an alias's changes nothing.
    void Remove(const std::string& name);

    // Empty when not stored.
    std::string LastAlias() const;
    std::string LastLogon() const;
    void SetLastAlias(const std::string& name);
    // Only ever the user name: the password has no place here.
    void SetLastLogon(const std::string& userName);

private:
    THive& hive() const;
    std::string ReadOrEmpty(const std::string& key, const char* name) const;

    THive* hive_;
};

} // namespace fenrik
