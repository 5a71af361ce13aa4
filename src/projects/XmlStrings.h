#pragma once
// The texts of the XML export file: its fixed names and the messages of its readers and writers.

namespace fenrik::text {

inline constexpr char kXmlInvalidFormat[] = "Invalid XML file format";
inline constexpr char kXmlTooDeep[] = "elements nested deeper than %d levels";
inline constexpr char kXmlUnknownTag[] = "Unknown tag %s of tag %s, skipped.";
inline constexpr char kXmlGenerator[] = "Cache";
inline constexpr char kXmlExporter[] = "Ostravine";
inline constexpr char kXmlUnknownRoutineType[] = "Unknown routine type: %s";
inline constexpr char kXmlClassNotFound[] = "Class '%s' not found!";
inline constexpr char kXmlImportedRoutine[] = "Imported routine: ";
inline constexpr char kXmlNoClassName[] = "The Class element has no name.";
inline constexpr char kXmlBadGlobalReference[] = "Not a global reference: %s";
inline constexpr char kXmlBadCspAddress[] = "Not a CSP address: %s";
inline constexpr char kXmlNoCspFile[] = "The server knows no file for the CSP address %s.";
inline constexpr char kXmlReportResourceMask[] = "*Tarvel Report Resource Begin:*";

} // namespace fenrik::text
