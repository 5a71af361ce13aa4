/*
 * Keeps typed settings in a cache backed by a hive. DeclareProgramSettings fills the entry table
 * and sets the root key; Loaded must follow, since it fills the cache that GetValue reads.
 * SetValue goes the other way, through Converted to the hive and then to the cache. The entry's
 * type, not the type of the value passed in, decides the conversion and which hive call is used.
 */
#include "serverlink/Settings.h"

#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/Strings.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace fenrik {
namespace {

// Shared exit of the conversions below. As it does not return, callers may use the parsed value
// straight after their check.
[[noreturn]] void ConvertError(const std::string& text, const char* kind) {
    throw ERegistryError(Format(text::kSettingNotValid, {text, std::string(kind)}));
}

// Converts a value to what an entry of the type holds.
TRegValue Converted(const TRegValue& value, TRegEntryType type) {
    // The result holds the variant alternative that belongs to the type, so the cache and a later
    // Read agree in kind. Dates and times travel as plain numbers.
    switch (type) {
    case TRegEntryType::etBool:
        return value.AsBool();
    case TRegEntryType::etInteger:
        return value.AsInteger();
    case TRegEntryType::etString:
        return value.AsString();
    // For example, 1.23456 becomes 12345.6, rounds to 12346 and is kept as 1.2346.
    case TRegEntryType::etCurrency:
        // Currency keeps four decimals.
        return std::round(value.AsFloat() * 10000.0) / 10000.0;
    case TRegEntryType::etFloat:
    case TRegEntryType::etDate:
    case TRegEntryType::etDateTime:
    case TRegEntryType::etTime:
        return value.AsFloat();
    }
    return value;
}

} // namespace

// ---- TRegValue ---------------------------------------------------------------------------------

std::string TRegValue::AsString() const {
    if (auto b = std::get_if<bool>(&value_))
        return *b ? text::kTrue : text::kFalse;
    if (auto i = std::get_if<int>(&value_))
        return std::to_string(*i);
    // to_chars without a precision writes the shortest text that reads back as the same number and
    // ignores the locale, so a decimal comma cannot get into a stored value.
    if (auto d = std::get_if<double>(&value_)) {
        char buf[64];
        const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    if (auto s = std::get_if<std::string>(&value_))
        return *s;
    return {};
}

int TRegValue::AsInteger() const {
    if (auto b = std::get_if<bool>(&value_))
        return *b ? 1 : 0;
    if (auto i = std::get_if<int>(&value_))
        return *i;
    if (auto d = std::get_if<double>(&value_)) {
        // Written as a negated "less than" so that NaN, for which every comparison is false, is
        // refused too. The bound leaves room for rounding: 2147483647.4 still fits after lround.
        if (!(std::fabs(*d) < 2147483647.5))
            ConvertError(AsString(), text::kSettingKindInteger);
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(std::lround(*d));
    }
    if (auto s = std::get_if<std::string>(&value_)) {
        const auto v = ServerTextToInteger(*s);
        // The parser's result is compared with the int range before the cast, which would
        // otherwise change a large number silently.
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            ConvertError(*s, text::kSettingKindInteger);
        return static_cast<int>(*v);
    }
    return 0;
}

bool TRegValue::AsBool() const {
    if (auto b = std::get_if<bool>(&value_))
        return *b;
    if (auto s = std::get_if<std::string>(&value_)) {
        // The words are tried before numbers, ignoring case and outer blanks, so the defaults
        // "False" and "0" both give false. A number other than 0 gives true.
        if (SameText(Trim(*s), text::kTrue))
            return true;
        if (SameText(Trim(*s), text::kFalse))
            return false;
        const auto v = ServerTextToInteger(*s);
        if (!v)
            ConvertError(*s, text::kSettingKindBoolean);
        return *v != 0;
    }
    // Only empty, int and double values get this far; the numbers share the test against zero in
    // AsFloat.
    if (IsEmpty())
        return false;
    return AsFloat() != 0;
}

double TRegValue::AsFloat() const {
    if (auto b = std::get_if<bool>(&value_))
        return *b ? 1 : 0;
    if (auto i = std::get_if<int>(&value_))
        return *i;
    if (auto d = std::get_if<double>(&value_))
        return *d;
    if (auto s = std::get_if<std::string>(&value_)) {
        const auto v = ServerTextToFloat(*s);
        if (!v)
            ConvertError(*s, text::kSettingKindFloat);
        return *v;
    }
    return 0;
}

// ---- TRegEntries -------------------------------------------------------------------------------

TRegEntry& TRegEntries::Add(const std::string& name, const std::string& subKey,
                            const std::string& defaultValue, TRegEntryType type) {
    // The name is lowered first, so "PassWord" or "MyPasswd" is refused as well. The check runs
    // before anything is added, and a refused name leaves the table as it was.
    const std::string lower = Lower(name);
    if (lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos)
        throw ERegistryError(Format(text::kSettingHoldsPassword, {name}));
    // Each entry has its own allocation, so the reference returned here stays valid when the
    // vector grows with later calls.
    auto entry = std::make_unique<TRegEntry>();
    entry->Name = name;
    entry->SubKey = subKey;
    entry->DefaultValue = defaultValue;
    entry->EntryType = type;
    items_.push_back(std::move(entry));
    return *items_.back();
}

// ---- TVRegistry --------------------------------------------------------------------------------

TVRegistry::TVRegistry(THive* hive) : hive_(hive) {}

// Without a hive of its own, the store asks for the program's hive at each call and keeps no
// pointer to it.
THive& TVRegistry::hive() const {
    return hive_ ? *hive_ : Hive();
}

std::string TVRegistry::KeyOf(const TRegEntry& entry) const {
    // An entry without a sub-key lies directly under the root key. "Left" of "MainWindow" lies
    // under the root key, a backslash and "MainWindow".
    return entry.SubKey.empty() ? RootKey : RootKey + "\\" + entry.SubKey;
}

// Changes the hive only. Callers update entry.Value themselves and call Sync when they have
// finished.
void TVRegistry::Write(const TRegEntry& entry, const TRegValue& value) {
    const std::string key = KeyOf(entry);
    hive().CreateKey(key);
    switch (entry.EntryType) {
    case TRegEntryType::etBool:
        hive().WriteBool(key, entry.Name, value.AsBool());
        break;
    case TRegEntryType::etInteger:
        hive().WriteInteger(key, entry.Name, value.AsInteger());
        break;
    case TRegEntryType::etString:
        hive().WriteString(key, entry.Name, value.AsString());
        break;
    case TRegEntryType::etCurrency:
    case TRegEntryType::etFloat:
    case TRegEntryType::etDate:
    case TRegEntryType::etDateTime:
    case TRegEntryType::etTime:
        hive().WriteFloat(key, entry.Name, value.AsFloat());
        break;
    }
}

// Creates the key before reading, so even this const method can change the hive.
TRegValue TVRegistry::Read(const TRegEntry& entry) const {
    const std::string key = KeyOf(entry);
    hive().CreateKey(key);
    switch (entry.EntryType) {
    case TRegEntryType::etBool:
        return hive().ReadBool(key, entry.Name);
    case TRegEntryType::etInteger:
        return hive().ReadInteger(key, entry.Name);
    case TRegEntryType::etString:
        return hive().ReadString(key, entry.Name);
    case TRegEntryType::etCurrency:
    case TRegEntryType::etFloat:
    case TRegEntryType::etDate:
    case TRegEntryType::etDateTime:
    case TRegEntryType::etTime:
        return hive().ReadFloat(key, entry.Name);
    }
    return {};
}

// Needs RootKey and all entries in place, because both decide which keys are touched. An entry
// added afterwards has an empty cached value until the next call or a SetValue.
void TVRegistry::Loaded() {
    hive().CreateKey(RootKey);
    for (int i = 0; i < Items.Count(); ++i) {
        TRegEntry& entry = Items[i];
        const std::string key = KeyOf(entry);
        hive().CreateKey(key);
        // Existing values are left alone, so a changed default in the table reaches only hives
        // that lack the value. A default that does not fit its type raises ERegistryError here and
        // ends the loading.
        if (!hive().ValueExists(key, entry.Name))
            Write(entry, Converted(TRegValue(entry.DefaultValue), entry.EntryType));
        // The cache takes what the hive gives back, also for a default written just now.
        entry.Value = Read(entry);
    }
    // One Sync after the loop covers all defaults written.
    hive().Sync();
}

// Without a sub-key the first entry declared with that name wins, whatever key it lies under. An
// empty sub-key is different: it matches only entries directly under the root key.
const TRegEntry* TVRegistry::Find(const std::string& name, const std::optional<std::string>& subKey) const {
    for (int i = 0; i < Items.Count(); ++i) {
        const TRegEntry& entry = Items[i];
        if (SameText(entry.Name, name) && (!subKey || SameText(entry.SubKey, *subKey)))
            return &entry;
    }
    return nullptr;
}

TRegValue TVRegistry::GetValue(const std::string& name, const std::optional<std::string>& subKey) const {
    const TRegEntry* entry = Find(name, subKey);
    // An unknown name gives an empty text, for which IsEmpty is false; a declared entry that was
    // not loaded yet gives a truly empty value.
    return entry ? entry->Value : TRegValue(std::string());
}

void TVRegistry::SetValue(const std::string& name, const TRegValue& value,
                          const std::optional<std::string>& subKey) {
    // The cast is sound because this method is not const and Find returns an entry of this
    // object's own table.
    auto* entry = const_cast<TRegEntry*>(Find(name, subKey));
    if (!entry)
        return;
    // Convert first, so a value of the wrong kind changes neither the cache nor the hive.
    const TRegValue typed = Converted(value, entry->EntryType);
    // The hive comes before the cache, so a write that throws leaves the old value cached. For an
    // integer entry, the text "500" is stored and cached as the number 500.
    Write(*entry, typed);
    entry->Value = typed;
    hive().Sync();
}

// ---- The program's table -----------------------------------------------------------------------

void DeclareProgramSettings(TVRegistry& registry) {
    using T = TRegEntryType;
    // Defaults are kept as text for all types, and Loaded converts them only when it has to write
    // one.
    struct Row {
        const char* name;
        const char* subKey;
        const char* defaultValue;
        TRegEntryType type;
    };
    // A new row needs a default that its type can parse, and a name that Add does not refuse as a
    // password. Boolean defaults may be digits or the words "True" and "False". FontSize is a text
    // entry, so GetValue returns it as text.
    static const Row rows[] = {
        {"CompileOptions", "", "u", T::etString},
        {"RunOptions", "", "1", T::etInteger},
        {text::kSettingEximPath, "", "", T::etString},
        {"FontName", "", "Courier New", T::etString},
        {"FontSize", "", "10", T::etString},
        {"FontCharSet", "", "0", T::etInteger},
        {"Main", "Toolbars", "1", T::etInteger},
        {"Palette", "Toolbars", "1", T::etInteger},
        {"Align", "Toolbars", "0", T::etInteger},
        {"Left", "MainWindow", "47", T::etInteger},
        {"Top", "MainWindow", "59", T::etInteger},
        {"Width", "MainWindow", "705", T::etInteger},
        {"Height", "MainWindow", "506", T::etInteger},
        {"WindowState", "MainWindow", "0", T::etInteger},
        {"SaveChanges", "", "1", T::etBool},
        {"BooleanFields", "FormWizard", "1", T::etBool},
        {"LabelColor", "FormWizard", "0", T::etInteger},
        {"LabelPlacement", "FormWizard", "0", T::etInteger},
        {"FieldsPlacement", "FormWizard", "1", T::etInteger},
        {"LBCaptions", "FormWizard", "Add,Edit,Delete", T::etString},
        {"LBVPosition", "FormWizard", "0", T::etInteger},
        {"LBHPosition", "FormWizard", "1", T::etInteger},
        {"MBCaptions", "FormWizard", "OK,Cancel", T::etString},
        {"MBPosition", "FormWizard", "0", T::etInteger},
        {"ListControl", "FormWizard", "1", T::etInteger},
        {"CalculateEmptyLines", "", "1", T::etBool},
        {"Datatype", "ClassExplorer", "1", T::etBool},
        {"System", "ClassExplorer", "0", T::etBool},
        {"Project", "ClassExplorer", "0", T::etBool},
        {"TRVCL", "ClassExplorer", "1", T::etBool},
        {"ClearEventLog", "", "0", T::etBool},
        {"ClassFilter", "", "*", T::etString},
        {"FilterActive", "", "0", T::etBool},
        {"CodeComplete", "", "1", T::etBool},
        {"CodeCompleteTimeOut", "", "1000", T::etInteger},
        {"ParametersHint", "", "1", T::etBool},
        {"CodeInsight", "", "1", T::etBool},
        {"GlobalFilter", "", "*", T::etString},
        {"GlobalFilterActive", "", "False", T::etBool},
        {"GenerateOptimizedInitialization", "", "0", T::etBool},
        {"GlobalViewerFontName", "", "Courier New", T::etString},
        {"GlobalViewerFontSize", "", "10", T::etString},
        {"GlobalViewerFontCharSet", "", "0", T::etInteger},
        {"ExportCDLWithoutHeader", "", "False", T::etBool},
        {"GlobalConfirmNodeDelete", "", "True", T::etBool},
        {"NavigationVisible", "", "1", T::etBool},
        {"CSPRoot", "", text::kDefaultCSPRoot, T::etString},
        {"AutoIndent", "", "1", T::etBool},
        {"SmartTab", "", "0", T::etBool},
        {"TabsToSpaces", "", "1", T::etBool},
        {"TabSize", "", "4", T::etInteger},
    };
    registry.RootKey = text::kSettingsRootKey;
    // Meant for an empty table: a second call would append the rows again, and Find would go on
    // returning the first set.
    for (const Row& row : rows)
        registry.Items.Add(row.name, row.subKey, row.defaultValue, row.type);
}

} // namespace fenrik
