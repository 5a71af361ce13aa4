#pragma once
// The program's settings: a declared table of typed entries with defaults, kept on the settings
// hive under one root key. At start every missing value is written with its default and every
// value is read into a cache; reads come from the cache, writes go to the cache and the hive.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fenrik {

class THive;
class TVRegistry;

enum class TRegEntryType { etBool, etCurrency, etDate, etDateTime, etFloat, etInteger, etString, etTime };

// A settings value: empty, a Boolean, an integer, a number (also dates and currency) or a text.
class TRegValue {
public:
    TRegValue() = default;
    TRegValue(bool v) : value_(v) {}
    TRegValue(int v) : value_(v) {}
    TRegValue(double v) : value_(v) {}
    TRegValue(std::string v) : value_(std::move(v)) {}
    TRegValue(const char* v) : value_(std::string(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    // As text: Booleans give "True" or "False"; numbers their C-locale form; empty gives "".
    std::string AsString() const;
    // Conversions raise ERegistryError for a text that is not of the asked kind.
    int AsInteger() const;
    bool AsBool() const;
    double AsFloat() const;

    bool operator==(const TRegValue&) const = default;

private:
    std::variant<std::monostate, bool, int, double, std::string> value_;
};

class TRegEntry {
public:
    std::string Name;
    std::string SubKey;
    std::string DefaultValue;
    TRegEntryType EntryType = TRegEntryType::etString;
    TRegValue Value; // the cache
};

class TRegEntries {
public:
    explicit TRegEntries(TVRegistry* owner) : owner_(owner) {}
    // Raises ERegistryError for a name that would hold a password: none is ever stored.
    TRegEntry& Add(const std::string& name, const std::string& subKey, const std::string& defaultValue,
                   TRegEntryType type);
    int Count() const { return static_cast<int>(items_.size()); }
    TRegEntry& operator[](int i) { return *items_[i]; }
    const TRegEntry& operator[](int i) const { return *items_[i]; }
    TVRegistry* Owner() const { return owner_; }

private:
    TVRegistry* owner_;
    std::vector<std::unique_ptr<TRegEntry>> items_;
};

class TVRegistry {
public:
    // The store works on the given hive, or on the program's hive.
    explicit TVRegistry(THive* hive = nullptr);
    TVRegistry(const TVRegistry&) = delete;
    TVRegistry& operator=(const TVRegistry&) = delete;

    TRegEntries Items{this};
    std::string RootKey;
    std::string IniFileName; // kept, not used

    // Writes every missing value with its default and reads all values into the cache.
    void Loaded();
    // The cached value of the entry (name and sub-key compared ignoring case); empty when none.
    TRegValue GetValue(const std::string& name,
                       const std::optional<std::string>& subKey = std::nullopt) const;
    // Converts the value to the entry's type, then stores it in the cache and the hive; an
    // unknown entry writes nothing.
    void SetValue(const std::string& name, const TRegValue& value,
                  const std::optional<std::string>& subKey = std::nullopt);

    const TRegEntry* Find(const std::string& name,
                          const std::optional<std::string>& subKey = std::nullopt) const;

private:
    std::string KeyOf(const TRegEntry& entry) const;
    void Write(const TRegEntry& entry, const TRegValue& value);
    TRegValue Read(const TRegEntry& entry) const;
    THive& hive() const;

    THive* hive_;
};

// Declares the program's settings table with its defaults under the program's root key.
void DeclareProgramSettings(TVRegistry& registry);

} // namespace fenrik
