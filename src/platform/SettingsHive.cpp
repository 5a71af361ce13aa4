/*
 * Keeps registry-like settings in an INI file through one QSettings object per hive. PathOf turns
 * a key and a value name into a slash-separated path, and each value is stored as text behind its
 * type tag. A write first makes sure the key exists; a read fetches the text with Raw, checks the
 * tag in Payload and converts the rest. Hive gives the current hive, which SetHive can redirect.
 */
#include "platform/SettingsHive.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <QSettings>
#include <QStringList>

namespace fenrik {
namespace {

// Registry paths use backslashes; QSettings groups use slashes. Texts are stored as the
// characters they stand for so the INI file stays readable.
QString GroupOf(const std::string& key) {
    QString g = ToQString(key);
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Outer separators are dropped so that "\Software\Tarvel\" and "Software\Tarvel" name one
    // group; a key of separators alone becomes empty, the root.
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}

QString PathOf(const std::string& key, const std::string& name) {
    QString g = GroupOf(key);
    // A key's unnamed value and ordinary names both live inside the key's group.
    QString n = name.empty() ? QStringLiteral("@default") : ToQString(name);
    // A slash in a name would open a sub-group, so it is stored as a backslash: key "A\B" with
    // name "x/y" gives "A/B/x\y".
    n.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return g.isEmpty() ? n : g + QLatin1Char('/') + n;
}

// Stored form: "<type>:<text>" so the type survives the INI file.
QString Tagged(const char* type, const QString& text) {
    return QLatin1String(type) + QLatin1Char(':') + text;
}

std::string KeyText(const std::string& key, const std::string& name) {
    return key + "\\" + name;
}

// Borrowed, not owned: a hive set here must outlive its use. Null selects the program's own hive.
THive* g_hive = nullptr;

} // namespace

THive::THive()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Tarvel"), QStringLiteral("Fenrik"))) {}

THive::THive(const std::string& iniFile)
    : settings_(std::make_unique<QSettings>(ToQString(iniFile), QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and the unique_ptr needs the full type
// to delete it.
THive::~THive() = default;

bool THive::KeyExists(const std::string& key) const {
    const QString g = GroupOf(key);
    if (g.isEmpty())
        return true;
    if (settings_->contains(g + QStringLiteral("/.key")))
        return true;
    settings_->beginGroup(g);
    // allKeys also lists the values of sub-keys, so a key with nothing but a filled sub-key exists
    // too. The group must be closed before returning, or later paths would start inside it.
    const bool any = !settings_->allKeys().isEmpty();
    settings_->endGroup();
    return any;
}

void THive::CreateKey(const std::string& key) {
    const QString g = GroupOf(key);
    if (g.isEmpty())
        return;
    // A marker value keeps an empty key in the file, as an empty registry key exists.
    if (!settings_->contains(g + QStringLiteral("/.key")))
        settings_->setValue(g + QStringLiteral("/.key"), QStringLiteral("key:"));
}

void THive::DeleteKey(const std::string& key) {
    const QString g = GroupOf(key);
    // QSettings takes an empty name in remove as everything in the current group, so a root key is
    // ignored here.
    if (!g.isEmpty())
        settings_->remove(g);
}

bool THive::ValueExists(const std::string& key, const std::string& name) const {
    return settings_->contains(PathOf(key, name));
}

void THive::DeleteValue(const std::string& key, const std::string& name) {
    // The key's marker stays, so a key that was written to still exists once its last value is
    // gone.
    settings_->remove(PathOf(key, name));
}

std::vector<std::string> THive::ValueNames(const std::string& key) const {
    std::vector<std::string> out;
    settings_->beginGroup(GroupOf(key));
    for (const QString& k : settings_->childKeys()) {
        if (k == QStringLiteral(".key"))
            continue;
        out.push_back(k == QStringLiteral("@default") ? std::string() : FromQString(k));
    }
    settings_->endGroup();
    return out;
}

std::vector<std::string> THive::KeyNames(const std::string& key) const {
    std::vector<std::string> out;
    settings_->beginGroup(GroupOf(key));
    for (const QString& k : settings_->childGroups())
        out.push_back(FromQString(k));
    settings_->endGroup();
    return out;
}

void THive::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    CreateKey(key);
    settings_->setValue(PathOf(key, name), Tagged("sz", ToQString(value)));
}

void THive::WriteInteger(const std::string& key, const std::string& name, int value) {
    CreateKey(key);
    settings_->setValue(PathOf(key, name), Tagged("dword", QString::number(value)));
}

void THive::WriteBool(const std::string& key, const std::string& name, bool value) {
    // Booleans are 32-bit numbers 0 or 1, as the registry keeps them.
    WriteInteger(key, name, value ? 1 : 0);
}

void THive::WriteFloat(const std::string& key, const std::string& name, double value) {
    CreateKey(key);
    // Seventeen significant digits bring back any finite double exactly: 0.1 is kept as
    // "float:0.10000000000000001".
    settings_->setValue(PathOf(key, name), Tagged("float", QString::number(value, 'g', 17)));
}

void THive::WriteDateTime(const std::string& key, const std::string& name, const QDateTime& value) {
    CreateKey(key);
    settings_->setValue(PathOf(key, name), Tagged("datetime", value.toString(Qt::ISODateWithMs)));
}

QVariant THive::Raw(const std::string& key, const std::string& name) const {
    QVariant v = settings_->value(PathOf(key, name));
    // A missing value raises the same error as one of the wrong type; ValueExists tells the two
    // apart.
    if (!v.isValid())
        throw ERegistryError("Invalid registry data type for '" + KeyText(key, name) + "'");
    return v;
}

namespace {
QString Payload(const QVariant& raw, const char* type, const std::string& where) {
    const QString s = raw.toString();
    const QString prefix = QLatin1String(type) + QLatin1Char(':');
    // The colon is part of the comparison and only the leading tag is cut, so "sz:a:b" read as
    // "sz" gives "a:b".
    if (!s.startsWith(prefix))
        throw ERegistryError("Invalid registry data type for '" + where + "'");
    return s.mid(prefix.size());
}
} // namespace

std::string THive::ReadString(const std::string& key, const std::string& name) const {
    return FromQString(Payload(Raw(key, name), "sz", KeyText(key, name)));
}

int THive::ReadInteger(const std::string& key, const std::string& name) const {
    bool ok = false;
    const int v = Payload(Raw(key, name), "dword", KeyText(key, name)).toInt(&ok);
    // toInt also fails on an empty text or a number outside the int range, so "dword:3000000000"
    // raises the error instead of being cut to fit.
    if (!ok)
        throw ERegistryError("Invalid registry data type for '" + KeyText(key, name) + "'");
    return v;
}

bool THive::ReadBool(const std::string& key, const std::string& name) const {
    return ReadInteger(key, name) != 0;
}

double THive::ReadFloat(const std::string& key, const std::string& name) const {
    bool ok = false;
    const double v = Payload(Raw(key, name), "float", KeyText(key, name)).toDouble(&ok);
    if (!ok)
        throw ERegistryError("Invalid registry data type for '" + KeyText(key, name) + "'");
    return v;
}

QDateTime THive::ReadDateTime(const std::string& key, const std::string& name) const {
    const QDateTime v =
        QDateTime::fromString(Payload(Raw(key, name), "datetime", KeyText(key, name)), Qt::ISODateWithMs);
    // An invalid QDateTime is written as an empty text, so reading it back ends here.
    if (!v.isValid())
        throw ERegistryError("Invalid registry data type for '" + KeyText(key, name) + "'");
    return v;
}

void THive::Sync() {
    settings_->sync();
}

std::string THive::FileName() const {
    return FromQString(settings_->fileName());
}

THive& Hive() {
    if (!g_hive) {
        // Built on the first call without a replacement and kept until the program ends; while a
        // replacement is set this line is not reached.
        static THive programHive;
        return programHive;
    }
    return *g_hive;
}

void SetHive(THive* hive) {
    g_hive = hive;
}

} // namespace fenrik
