/*
 * Stores server aliases in a settings hive, with one subkey per alias under a common key and one
 * string value per field. The name is the subkey's name, so it is checked before a write or a
 * delete builds a path from it. The last used alias and logon are values of the common key itself
 * and therefore do not turn up among the aliases when they are loaded.
 */
#include "serverlink/Aliases.h"

#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "serverlink/DataModuleStrings.h"

#include <QString>
#include <algorithm>

#include "platform/CodePage.h"

namespace fenrik {
namespace {

// Compares as QString so that letters outside ASCII are matched without regard to case too.
bool SameName(std::string_view a, std::string_view b) {
    return ToQString(std::string(a)).compare(ToQString(std::string(b)), Qt::CaseInsensitive) == 0;
}

// Does no checking: a name containing a backslash would lead to a deeper key, so names from
// outside must pass AliasNameProblem first.
std::string SubKeyOf(const std::string& name) {
    return std::string(text::kAliasesKey) + "\\" + name;
}

} // namespace

// An empty result means the name can be used.
std::string AliasNameProblem(std::string_view name) {
    // An empty name would write into the aliases key itself, a separator into another key.
    if (name.empty())
        return text::kAliasNameEmpty;
    if (name.find_first_of("\\/") != std::string_view::npos)
        return text::kAliasNameSeparator;
    return {};
}

// The duplicate check runs only on a well-formed name and ignores case, so "Prod" is refused when
// "PROD" exists.
std::string NewAliasNameProblem(std::string_view name, const std::vector<TAlias>& existing) {
    std::string problem = AliasNameProblem(name);
    if (problem.empty() && FindAlias(existing, name) >= 0)
        problem = Format(text::kAliasNameExists, {std::string(name)});
    return problem;
}

// Gives the index of the first match, or -1 if there is none.
int FindAlias(const std::vector<TAlias>& aliases, std::string_view name) {
    for (std::size_t i = 0; i < aliases.size(); ++i)
        if (SameName(aliases[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

THive& TAliasStore::hive() const {
    // A hive set on the store takes precedence over the shared one.
    return hive_ ? *hive_ : Hive();
}

// A missing value and an empty one look the same to callers.
std::string TAliasStore::ReadOrEmpty(const std::string& key, const char* name) const {
    return hive().ValueExists(key, name) ? hive().ReadString(key, name) : std::string();
}

std::vector<TAlias> TAliasStore::Load() const {
    THive& h = hive();
    // Creates the key if needed, so on a first run there is a key to list and the result is simply
    // empty.
    h.CreateKey(text::kAliasesKey);
    std::vector<std::string> names = h.KeyNames(text::kAliasesKey);
    // Sorts without regard to case; the stable sort keeps the hive's order for names that compare
    // equal.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) < 0;
    });
    std::vector<TAlias> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        const std::string key = SubKeyOf(name);
        TAlias a;
        a.Name = name;
        a.Address = ReadOrEmpty(key, text::kAliasAddress);
        a.Host = ReadOrEmpty(key, text::kAliasHost);
        a.Port = ReadOrEmpty(key, text::kAliasPort);
        a.NameSpace = ReadOrEmpty(key, text::kAliasNamespace);
        a.TimeOut = ReadOrEmpty(key, text::kAliasTimeOut);
        a.AppName = ReadOrEmpty(key, text::kAliasAppName);
        a.ClassName = ReadOrEmpty(key, text::kAliasClassName);
        out.push_back(std::move(a));
    }
    return out;
}

// Throws before anything is written if the name is unusable. It does not look for an existing
// alias: writing to a name in use replaces its values, so callers adding a new one should ask
// NewAliasNameProblem first.
void TAliasStore::Write(const TAlias& alias) {
    const std::string problem = AliasNameProblem(alias.Name);
    if (!problem.empty())
        throw ETarvelUserError(problem);
    THive& h = hive();
    const std::string key = SubKeyOf(alias.Name);
    h.CreateKey(key);
    // Empty fields are written too, so that clearing a field also clears what was stored.
    h.WriteString(key, text::kAliasAddress, alias.Address);
    h.WriteString(key, text::kAliasHost, alias.Host);
    h.WriteString(key, text::kAliasPort, alias.Port);
    h.WriteString(key, text::kAliasNamespace, alias.NameSpace);
    h.WriteString(key, text::kAliasTimeOut, alias.TimeOut);
    h.WriteString(key, text::kAliasAppName, alias.AppName);
    h.WriteString(key, text::kAliasClassName, alias.ClassName);
}

void TAliasStore::Remove(const std::string& name) {
    // Never the aliases key itself or a key outside it.
    if (!AliasNameProblem(name).empty())
        return;
    hive().DeleteKey(SubKeyOf(name));
}

// The name is returned as stored, with no check that the alias still exists, as Remove does not
// update it.
std::string TAliasStore::LastAlias() const {
    return ReadOrEmpty(text::kAliasesKey, text::kLastAliasValue);
}

std::string TAliasStore::LastLogon() const {
    return ReadOrEmpty(text::kAliasesKey, text::kLastLogonValue);
}

void TAliasStore::SetLastAlias(const std::string& name) {
    hive().WriteString(text::kAliasesKey, text::kLastAliasValue, name);
}

void TAliasStore::SetLastLogon(const std::string& userName) {
    hive().WriteString(text::kAliasesKey, text::kLastLogonValue, userName);
}

} // namespace fenrik
