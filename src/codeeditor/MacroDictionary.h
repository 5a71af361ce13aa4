#pragma once
// The "$$$" macros a text can use: those of its own "#define" lines and those of the include
// routines it names, read from the server. Include routines read once stay with the dictionary,
// which lives until its editor loses the focus, so rebuilding it for a changed text costs no
// request.

#include <QString>
#include <QStringList>
#include <map>

namespace fenrik {

class TServerRequests;

class TCacheDefineInfo {
public:
    // The connection is not owned; include routines are read through it.
    TCacheDefineInfo(TServerRequests* connection, const QString& includeNames, const QStringList& text);

    // Rebuilds both lists: the macros of the text first, then those of each include routine (a
    // comma-separated list of names without extension) in order. A name that is no routine name
    // is skipped without asking the server. Connection errors are raised.
    void Reload(const QString& includeNames, const QStringList& text);

    const QStringList& ItemList() const { return itemList_; }
    const QStringList& InsertList() const { return insertList_; }

private:
    void ScanLines(const QStringList& lines, const QString& includeName);
    const QStringList& IncludeLines(const QString& name);

    TServerRequests* connection_;
    QStringList itemList_;
    QStringList insertList_;
    std::map<QString, QStringList> includes_;
};

} // namespace fenrik
