#pragma once
// The current-user settings hive: keys written with backslashes ("Software\Tarvel Developer"),
// each holding named values, kept in an INI file. Values keep their type tag so a value of
// another type than expected is an error, as it is for a typed registry.

#include <QDateTime>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace fenrik {

class THive {
public:
    // The program's hive in the user's config folder.
    THive();
    // A hive on the given file (tests use a temporary one).
    explicit THive(const std::string& iniFile);
    ~THive();
    THive(const THive&) = delete;
    THive& operator=(const THive&) = delete;

    bool KeyExists(const std::string& key) const;
    void CreateKey(const std::string& key);
    // Removes the key, its values and its sub-keys.
    void DeleteKey(const std::string& key);
    bool ValueExists(const std::string& key, const std::string& name) const;
    void DeleteValue(const std::string& key, const std::string& name);
    std::vector<std::string> ValueNames(const std::string& key) const;
    std::vector<std::string> KeyNames(const std::string& key) const;

    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void WriteInteger(const std::string& key, const std::string& name, int value);
    void WriteBool(const std::string& key, const std::string& name, bool value);
    void WriteFloat(const std::string& key, const std::string& name, double value);
    void WriteDateTime(const std::string& key, const std::string& name, const QDateTime& value);

    // Reads raise ERegistryError when the value is missing or of another type.
    std::string ReadString(const std::string& key, const std::string& name) const;
    int ReadInteger(const std::string& key, const std::string& name) const;
    bool ReadBool(const std::string& key, const std::string& name) const;
    double ReadFloat(const std::string& key, const std::string& name) const;
    QDateTime ReadDateTime(const std::string& key, const std::string& name) const;

    void Sync();
    std::string FileName() const;

private:
    QVariant Raw(const std::string& key, const std::string& name) const;
    std::unique_ptr<QSettings> settings_;
};

// The hive the program uses; tests may replace it with one on a temporary file.
THive& Hive();
void SetHive(THive* hive);

} // namespace fenrik
