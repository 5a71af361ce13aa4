#pragma once
// The dictionaries of built-in functions and special variables behind completion and parameter
// hints: ObjectScript's (one for the program's life) and Caché Basic's (built for one use). Each
// gives two parallel lists for the completion list and the argument template of a function.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace fenrik {

struct TCFunc {
    QString Name;      // lower-cased Latin letters, as in $piece
    QString ShortName; // $p; empty in the Basic dictionary
    QString Args;      // "plist,delimiter,{from},{to}"; optional arguments in braces
    std::uint8_t IsVariable = 0;
};

class TCustomFuncInfo {
public:
    virtual ~TCustomFuncInfo() = default;

    void AddFunction(const QString& name, const QString& shortName, const QString& args);
    void AddVariable(const QString& name, const QString& shortName);
    // The template of the first entry whose name or short name equals name, case ignored; functions
    // come before variables, so $p finds $PIECE.
    QString GetArguments(const QString& name) const;
    // Built on the first request of either and kept.
    const QStringList& GetItemList();
    const QStringList& GetInsertList();
    const std::vector<TCFunc>& Entries() const { return entries_; }

private:
    void BuildLists();

    std::vector<TCFunc> entries_;
    QStringList itemList_;
    QStringList insertList_;
};

// 107 functions, then 37 special variables.
class TCacheFuncInfo : public TCustomFuncInfo {
public:
    TCacheFuncInfo();
};

// 69 functions, no short names.
class TCacheBasicFuncInfo : public TCustomFuncInfo {
public:
    TCacheBasicFuncInfo();
};

} // namespace fenrik
