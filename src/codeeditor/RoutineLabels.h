#pragma once
// Small scanners over the lines of a routine or method text: the labels that begin routine lines,
// the formal list of the label a line belongs to, and the include routines named on "#include"
// lines. They change nothing.

#include <QChar>
#include <QString>
#include <QStringList>

namespace fenrik {

// A character of a label or identifier: Latin letters, digits, "%" and the Cyrillic letters of
// the code page (Ё, ё and А to я).
bool IsLabelChar(QChar c);

// Empty for an empty line or one that begins with a blank or tab; otherwise the leading run of
// label characters.
QString GetLineLabel(const QString& line);
// Appends the label of every line that has one, in line order.
void CollectLineLabels(const QStringList& lines, QStringList& target);

// "name=formal list" for every label line, sorted without regard to case.
QStringList CollectLabelSignatures(const QStringList& lines);
// A leading "$$" is dropped; the name is compared without regard to case.
bool FindLabelParams(const QStringList& lines, QString name, QString& formalList);
// The formal list of the label line at or above lineIndex: the text between its first "(" and
// first ")", empty when it has not both or there is no label line above.
QString LabelFormalList(const QStringList& lines, int lineIndex);
// The include routines of "#include" lines, comma-separated, without extension, in line order.
QString CollectIncludeNames(const QStringList& lines);

} // namespace fenrik
