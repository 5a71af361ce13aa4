#pragma once
// The elements of an XML export file that carry server content other than classes: routines,
// globals, CSP files and a project's pictures, read from the server into their element and
// written back from it, and the writers of a whole project's content and of its "Project" element.
//
// Every operation answers false instead of raising, with the reason in errorText when given.
// Names that come from a file or a selection become code only after their check: a global
// reference must be a global name with literal subscripts, a routine name must have a known
// extension, a CSP address must be an address; a name that fails sends nothing.
//
// Imports never leave the target half replaced: a routine goes through the routine store (which
// stages the lines and swaps them in one command), a global is staged under a scratch global of
// the server job and swapped in one command, a CSP file is written beside the target and renamed
// over it.

#include "projects/XmlLayer.h"

#include <string>
#include <vector>

namespace fenrik {

class TServerRequests;
class TCacheClass;
class TTarvelProject;

// The server an element reader or writer talks to.
struct TXmlServer {
    TServerRequests& Server;
    int MajorVersion = 5; // picks the routine index and the project class's name
};

// "Routine": attributes name, type, languagemode and (when the routine has one) timestamp, the
// lines joined by LF in one CDATA section. routineName carries its extension.
bool XmlExportRoutine(TXmlServer server, TXmlParent element, const std::string& routineName,
                      std::string* errorText = nullptr);
// Writes the element's routine; when log is not empty its last line becomes "Imported routine:
// NAME.TYPE". A missing timestamp becomes the time of the import.
bool XmlImportRoutine(TXmlServer server, TXmlElement element, TXmlLog* log, std::string* errorText = nullptr);

// "Global": one "Node" per node of the reference (a global name or a node of it), one request per
// node.
bool XmlExportGlobal(TXmlServer server, TXmlParent element, const std::string& reference,
                     std::string* errorText = nullptr);
// The reference the element holds: the first "Sub" of its first child element when that is a
// "Node"; empty otherwise.
std::string XmlGetGlobalName(TXmlElement element);
// Replaces the reference's subtree on the server with the element's nodes.
bool XmlImportGlobal(TXmlServer server, TXmlElement element, std::string* errorText = nullptr);

// "CSP": attribute name (the address), a line feed, the file's text as CDATA with every CR LF
// made CR. fileName is the server file behind the address.
bool XmlExportCSP(TXmlServer server, TXmlParent element, const std::string& address,
                  const std::string& fileName, std::string* errorText = nullptr);
// Writes the CDATA text, each line end made CR LF again, to the server file of the address.
bool XmlImportCSP(TXmlServer server, TXmlElement element, std::string* errorText = nullptr);

// "Icon" and "Image": attribute name, a line feed, the bytes as hex lines of 80 digits, each
// followed by CR LF. bytes may be null (no bytes).
bool XmlExportImage(TXmlParent element, const std::string& name, const std::string* bytes);
bool XmlImportImage(TXmlElement element, std::string& name, std::string* bytes);

// Appends to root the content elements of every member of the project: classes (looked up by
// exact name in classes), includes, routines, CSP pages, globals, icons and images. A class
// missing from classes ends the writing there with "Class '%s' not found!".
bool XmlExportProjectItems(TXmlServer server, TXmlParent root, const TTarvelProject& project,
                           const std::vector<TCacheClass*>& classes, TXmlProgress* progress,
                           std::string* errorText = nullptr);
// Appends only the project's "Icon" and "Image" elements.
bool XmlExportProjectPictures(TXmlParent root, const TTarvelProject& project, TXmlProgress* progress,
                              std::string* errorText = nullptr);
// Appends the "Project" element (items, application settings, forms, string tables). lastModified
// is the export time as the user's short date and long time.
bool XmlExportProject(TXmlParent root, const TTarvelProject& project, const std::string& lastModified,
                      TXmlProgress* progress, std::string* errorText = nullptr);

} // namespace fenrik
