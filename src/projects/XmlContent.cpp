/*
 * Writes and reads the content elements of an XML export: routines, globals, CSP files and
 * pictures, and a project either as the content of its items or as a description with names and
 * settings. The exporters fill an element that is already in its place; the importers check the
 * name they find there before they use it on the server. Failures are thrown inside XmlGuarded,
 * and the project writer turns a false result and its reason into a new throw, so the first
 * failing item ends the export. Globals take the most work: export walks the server's tree level
 * by level, while import collects the element in memory, writes it to a scratch global and then
 * swaps that in.
 */
#include "projects/XmlContent.h"

#include "classmodel/CacheClass.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "projects/Project.h"
#include "projects/XmlClass.h"
#include "projects/XmlStrings.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineStore.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <QBuffer>

#include <cstring>
#include <exception>

namespace fenrik {

namespace {

// Routine nodes: the language at (NAME,"LANG"), where the editor and the listers read it.
constexpr char kRoutineLanguage[] = "$G(^%s(%s,\"LANG\"),0)";
// An empty answer, from a missing or an empty node, means that no timestamp attribute is written.
constexpr char kRoutineStamp[] = "$G(^%s(%s,0))";

// A global: the top node's $D and value, then one request per node of each level: the next
// subscript, its $D and its value.
constexpr char kTopNode[] = "$LB($D(%s),$G(%s))";
// The $S guards matter at the end of a level: $O then gives an empty subscript, and $D or $G on a
// node with an empty subscript would be a server error. $S evaluates just the branch it picks, so
// the answer is a list of empty items instead.
constexpr char kNextNode[] = "$LB(%s,$S(%s=\"\":\"\",1:$D(%s%s)),$S(%s=\"\":\"\",1:$G(%s%s)))";
// The closing parenthesis here ends the subscripts, not the $O call; ExportLevel appends the one
// for $O. With prefix ^A(1 and last subscript 5 the finished text is $O(^A(1,5)).
constexpr char kNextSubscript[] = "$O(%s%s%s)";

// A global import is staged under this scratch global of the server job, then swapped in.
constexpr char kJob[] = "$J";
// Left open so that further subscripts can follow the job number: for job 4711 the root is
// ^CacheTempXmlImport(4711) and a node below it ^CacheTempXmlImport(4711,1,2).
constexpr char kScratch[] = "^CacheTempXmlImport(%s";
// The first kill is needed because a merge adds to what the target holds and would leave old nodes
// standing. The three commands go to the server as one line, so no request lies between the kill
// and the merge.
constexpr char kSwapIn[] = "k %s m %s=%s k %s";

constexpr int kHexLineWidth = 80;

// Turns a reference into an open one to which subscripts can be added: ^A becomes ^A( and ^A(1)
// becomes ^A(1. The result goes with Joiner, which tells the two cases apart by the last
// character.
std::string PrefixOf(const std::string& reference) {
    if (!reference.empty() && reference.back() == ')')
        return reference.substr(0, reference.size() - 1);
    return reference + "(";
}

// The text between an open prefix and its next subscript: nothing after ^A( and a comma after
// ^A(1.
std::string Joiner(const std::string& prefix) {
    return !prefix.empty() && prefix.back() == '(' ? "" : ",";
}

// Lines of a CDATA text as the parser hands it: every line break ends a line, also the last one,
// so an empty last line survives; an empty text has no lines.
std::vector<std::string> CodeLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    // Collects the current line; CR, LF and the pair CR LF each end one. "a\n\n" gives "a" and an
    // empty line, "a\nb" gives "a" and "b".
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no guaranteed content, so it is cleared before the next line
            // is collected.
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // Text after the last line break has not been stored by the loop yet; a text that ends in a
    // break has nothing left over.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        lines.push_back(std::move(line));
    return lines;
}

// Brings CR, LF and CR LF to CR LF, whatever the mix: "a\rb\nc" becomes "a\r\nb\r\nc". The CSP
// import needs this because the export writes CR LF as a single CR, and an XML parser may hand
// that back as LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    // An estimate of one added character per 32; it affects the allocation, not the result.
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The element name records the encoding, so ReadLevels knows from SubBase64 that it has to decode.
void AddSubscript(TXmlParent node, const std::string& subscript) {
    if (subscript.empty())
        return;
    if (XmlNeedsBase64(subscript))
        XmlAddTextElement(node, "SubBase64", XmlBase64Lines(subscript));
    else
        XmlAddTextElement(node, "Sub", subscript);
}

// Unlike AddSubscript this has no exit for an empty value: a node that holds an empty string
// differs from one without a value, and ExportLevel calls this just for nodes that have one.
void AddValue(TXmlParent node, const std::string& value) {
    if (XmlNeedsBase64(value))
        XmlAddCDataElement(node, "DataBase64", XmlBase64Lines(value));
    else
        XmlAddTextElement(node, "Data", value);
}

// Writes the nodes right below an open prefix and calls itself for those with descendants, so the
// XML nests as the subscripts do and the recursion is as deep as they are. One request is sent per
// node, plus a last one per level that finds its end.
void ExportLevel(TServerRequests& server, TXmlParent parent, const std::string& prefix) {
    const std::string joiner = Joiner(prefix);
    // Starting from an empty subscript makes $O return the first one of the level.
    std::string last;
    for (;;) {
        // This is an expression for the server, not a subscript value: for prefix ^A( and an empty
        // last it reads $O(^A("")). It is placed several times in the request below, so that
        // subscript, $D and value come back in one answer.
        const std::string next = Format(kNextSubscript, {prefix, joiner, ServerValueLiteral(last)}) + ")";
        TCacheList answer;
        answer.SetText(server.GetValue(
            Format(kNextNode, {next, next, prefix, joiner + next + ")", next, prefix, joiner + next + ")"})));
        const std::string subscript = answer.GetItem(1);
        if (subscript.empty())
            return;
        // Must be set before the check on $D: a skipped node would otherwise be asked for again
        // without end.
        last = subscript;
        const std::string data = answer.GetItem(2);
        // $D is 1 for a value alone, 10 for descendants alone and 11 for both. With anything else,
        // such as 0 for a node that is gone by then, there is nothing to write.
        if (data != "1" && data != "10" && data != "11")
            continue;
        TXmlParent node = XmlAddChildElement(parent, "Node");
        AddSubscript(node, subscript);
        // With 10 the node has no value of its own, and the missing Data element says so; an empty
        // one would create a value on import.
        if (data != "10")
            AddValue(node, answer.GetItem(3));
        // The subscript goes in as a literal: prefix ^A( and subscript 1 give ^A(1, below which
        // the next level's Joiner supplies the comma.
        if (data != "1")
            ExportLevel(server, node, prefix + joiner + ServerValueLiteral(subscript));
    }
}

// The nodes of a "Global" element as read: each level knows its parent, so the memory stays
// linear in the file however deep its nodes nest; a value names the level it belongs to.
constexpr std::size_t kTopLevel = static_cast<std::size_t>(-1);

// Parent is an index into TStagedGlobal::Levels and smaller than the level's own index, because a
// level is appended after the one it lies in. That is why the walk up in Subscripts ends.
struct TStagedLevel {
    std::size_t Parent;    // kTopLevel for a level right below the reference
    std::string Subscript; // the literal
};

// Refers to its level by index rather than by pointer, since the vector of levels may move its
// elements while it grows.
struct TStagedValue {
    std::size_t Level; // kTopLevel for the reference itself
    std::string Value;
};

struct TStagedGlobal {
    std::vector<TStagedLevel> Levels;
    std::vector<TStagedValue> Values;

    // The subscripts of a level below the reference, as literals joined by commas.
    std::string Subscripts(std::size_t level) const {
        // The walk goes from the level up to the top, so the path is output in reverse. With level
        // 0 as 1 below the top and level 1 as 2 below level 0, Subscripts(1) gives 1,2. For
        // kTopLevel the result is empty.
        std::vector<const std::string*> path;
        for (; level != kTopLevel; level = Levels[level].Parent)
            path.push_back(&Levels[level].Subscript);
        std::string out;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (it != path.rbegin())
                out += ',';
            out += **it;
        }
        return out;
    }
};

// Reads a "Node" below the reference and every node inside it, in document order. A node's
// subscript holds for what follows it; a node without one adds nothing. An explicit stack
// stands in for recursion: a file may nest nodes deeper than the program's stack goes.
void ReadLevels(TXmlElement node, TStagedGlobal& out) {
    struct TFrame {
        TXmlElement Next;   // the next child to read
        std::size_t Parent; // the level the node lies in
        std::size_t Own;    // its own level, once a subscript was read
    };
    // Has to differ from kTopLevel, which is a real place for a value; this one means that the
    // node has shown no subscript yet.
    constexpr std::size_t kNone = static_cast<std::size_t>(-2);
    std::vector<TFrame> stack{{node.first_child(), kTopLevel, kNone}};
    while (!stack.empty()) {
        // The reference is valid until the stack changes, so the pop and the push below are each
        // the last use of it in their round.
        TFrame& f = stack.back();
        const TXmlElement c = f.Next;
        // The children of this node are used up; its parent goes on with the sibling it has
        // already stored.
        if (!c) {
            stack.pop_back();
            continue;
        }
        // Advanced before a child node is pushed, or the parent would enter the same child again
        // on its return.
        f.Next = c.next_sibling();
        if (c.type() != pugi::node_element)
            continue;
        const bool sub = XmlIsNamed(c, "Sub");
        if (sub || XmlIsNamed(c, "SubBase64")) {
            const std::string text = XmlElementText(c);
            // A second subscript in the same node opens a sibling level under the same parent, and
            // the values and nodes after it belong there. The text becomes a literal here, so
            // Subscripts has just to join.
            out.Levels.push_back({f.Parent, ServerValueLiteral(sub ? text : XmlBase64Decode(text))});
            f.Own = out.Levels.size() - 1;
            continue;
        }
        // Values and nodes that come before the first subscript have no place in the global and
        // are passed over.
        if (f.Own == kNone)
            continue;
        if (XmlIsNamed(c, "Data"))
            out.Values.push_back({f.Own, XmlElementText(c)});
        else if (XmlIsNamed(c, "DataBase64"))
            out.Values.push_back({f.Own, XmlBase64Decode(XmlElementText(c))});
        else if (XmlIsNamed(c, "Node"))
            stack.push_back({c.first_child(), f.Own, kNone});
    }
}

// Used while another exception is being handled: an error from this cleanup is dropped so that the
// original one reaches the caller.
void KillQuietly(TServerRequests& server, const std::string& name) {
    try {
        server.Kill(name);
    } catch (...) {
    }
}

// Shared by both picture loops of the item export and the picture export; kind is the element
// name, Icon or Image.
void ExportPicture(TXmlParent root, const char* kind, const TImageItem& item) {
    TXmlParent e = XmlAddTopElement(root, kind);
    XmlExportImage(e, item.Name, &item.Stream);
    XmlAddClosingLine(e);
}

} // namespace

// ---- Routines ----------------------------------------------------------------------------------

bool XmlExportRoutine(TXmlServer server, TXmlParent element, const std::string& routineName,
                      std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        // The extension decides which server global holds the routine, so it is resolved before
        // the requests that are built from type.Global.
        const TRoutineType type = RoutineTypeByExt(routineName);
        if (type.DocType == 0)
            throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
        // Checked before the name is used in a request.
        CheckServerName(TServerName::Routine, routineName);
        const std::string base = RemoveExtension(routineName);
        // Name and extension are stored apart: Test.MAC becomes name Test and type MAC, which
        // XmlImportRoutine joins again with a dot.
        XmlSetAttribute(element, "name", base);
        XmlSetAttribute(element, "type", TextAfterLastChar(routineName, '.'));
        const std::string n = ServerValueLiteral(base);
        const std::string language = server.Server.GetValue(Format(kRoutineLanguage, {type.Global, n}));
        // $G supplies 0 for a missing node but returns an empty one as it is, hence the second
        // default here.
        XmlSetAttribute(element, "languagemode", language.empty() ? std::string("0") : language);
        const std::string stamp = server.Server.GetValue(Format(kRoutineStamp, {type.Global, n}));
        if (!stamp.empty())
            XmlSetAttribute(element, "timestamp", stamp);
        const std::vector<std::string> lines =
            TRoutineStore(server.Server, server.MajorVersion).Read(routineName);
        std::string code;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i)
                code += '\n';
            code += lines[i];
        }
        XmlAppendCData(element, code);
    });
}

bool XmlImportRoutine(TXmlServer server, TXmlElement element, TXmlLog* log, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        const std::string name = XmlAttribute(element, "name");
        const std::string type = XmlAttribute(element, "type");
        const std::string routineName = name + "." + type;
        if (RoutineTypeByExt(routineName).DocType == 0)
            throw ETarvelUserError(Format(text::kXmlUnknownRoutineType, {type}));
        CheckServerName(TServerName::Routine, routineName);
        // An element without CDATA is not an error: it gives no lines, and the routine is still
        // handed to the store.
        const std::vector<std::string> lines = CodeLines(XmlHasCData(element) ? XmlCDataText(element) : "");
        TRoutineStore(server.Server, server.MajorVersion)
            .WriteImported(routineName, lines, XmlAttribute(element, "timestamp"),
                           XmlAttribute(element, "languagemode"));
        // Replaces the last log entry instead of adding one, so the caller has to put an entry
        // there first; with a null or empty log nothing is reported.
        if (log && !log->empty())
            log->back() = text::kXmlImportedRoutine + routineName;
    });
}

// ---- Globals -----------------------------------------------------------------------------------

bool XmlExportGlobal(TXmlServer server, TXmlParent element, const std::string& reference,
                     std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        // The reference is put into the requests as code, not as a quoted literal, so it has to
        // have the form of a global reference before the first one is sent.
        if (!IsGlobalReference(reference))
            throw ETarvelUserError(Format(text::kXmlBadGlobalReference, {reference}));
        TCacheList top;
        top.SetText(server.Server.GetValue(Format(kTopNode, {reference, reference})));
        const std::string data = top.GetItem(1);
        // A reference with neither value nor descendants leaves the element empty and counts as
        // success; XmlImportGlobal in turn does nothing for an element without children.
        if (data != "1" && data != "10" && data != "11")
            return;
        TXmlParent node = XmlAddChildElement(element, "Node");
        // The outermost Sub holds the whole reference, such as ^A(1), while the nodes below hold
        // one subscript each. XmlGetGlobalName and XmlImportGlobal rely on this.
        XmlAddTextElement(node, "Sub", reference);
        if (data != "10")
            AddValue(node, top.GetItem(2));
        if (data != "1")
            ExportLevel(server.Server, node, PrefixOf(reference));
    });
}

// Reads the reference from the first Node without checking its form or asking the server; empty
// when the element does not begin with a Node or that Node has no Sub.
std::string XmlGetGlobalName(TXmlElement element) {
    const TXmlElement top = XmlFirstChildElement(element);
    if (!top || !XmlIsNamed(top, "Node"))
        return {};
    for (TXmlElement c = top.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && XmlIsNamed(c, "Sub"))
            return XmlElementText(c);
    return {};
}

bool XmlImportGlobal(TXmlServer server, TXmlElement element, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        // The whole element is read and every name checked before anything is sent.
        const TXmlElement top = XmlFirstChildElement(element);
        if (!top)
            return;
        std::string reference;
        TStagedGlobal nodes;
        for (TXmlElement c = top.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            // The reference has to come before the data: values ahead of it are ignored, and a
            // Node ahead of it ends the reading with nothing imported.
            if (XmlIsNamed(c, "Sub")) {
                reference = XmlElementText(c);
                if (reference.empty())
                    break;
                if (!IsGlobalReference(reference))
                    throw ETarvelUserError(Format(text::kXmlBadGlobalReference, {reference}));
            } else if (reference.empty()) {
                if (XmlIsNamed(c, "Node"))
                    break;
            } else if (XmlIsNamed(c, "Data")) {
                // Values directly in the outermost Node belong to the reference itself, not to a
                // level below it.
                nodes.Values.push_back({kTopLevel, XmlElementText(c)});
            } else if (XmlIsNamed(c, "DataBase64")) {
                nodes.Values.push_back({kTopLevel, XmlBase64Decode(XmlElementText(c))});
            } else if (XmlIsNamed(c, "Node")) {
                ReadLevels(c, nodes);
            }
        }
        // Only what the file holds replaces what the server holds: nodes without data add
        // nothing, and an element without any leaves the global as it is.
        if (reference.empty() || nodes.Values.empty())
            return;

        TServerRequests& cc = server.Server;
        const std::string job = cc.GetValue(kJob);
        // The job number becomes part of a reference, so anything but a plain row of digits is
        // refused before the scratch global is touched.
        if (job.empty() || job.find_first_not_of("0123456789") != std::string::npos)
            throw ETarvelUserError(Format(text::kXmlBadGlobalReference, {job}));
        const std::string scratchPrefix = Format(kScratch, {job});
        const std::string scratch = scratchPrefix + ")";
        try {
            // Nodes left under the same job number by an earlier run would otherwise be merged
            // into the target.
            cc.Kill(scratch);
            for (const TStagedValue& n : nodes.Values)
                cc.SetValue(n.Level == kTopLevel ? scratch
                                                 : scratchPrefix + "," + nodes.Subscripts(n.Level) + ")",
                            n.Value);
            // Up to here the target has not been touched, so an error while the values are sent
            // leaves the server's global as it was. For reference ^A(5), a staged node with
            // subscripts 1,2 ends up at ^A(5,1,2).
            cc.Execute(Format(kSwapIn, {reference, reference, scratch, scratch}));
        } catch (...) {
            // Removes what was staged so far, then passes the original error on.
            KillQuietly(cc, scratch);
            throw;
        }
    });
}

// ---- CSP files ---------------------------------------------------------------------------------

bool XmlExportCSP(TXmlServer server, TXmlParent element, const std::string& address,
                  const std::string& fileName, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        if (!IsCspAddress(address))
            throw ETarvelUserError(Format(text::kXmlBadCspAddress, {address}));
        XmlSetAttribute(element, "name", address);
        // Line breaks are stored as a single CR; WithCrLf restores the pair on import.
        const std::string text = ReplaceAll(TCacheCSP::ReadFile(server.Server, fileName), "\r\n", "\r");
        XmlAddLineFeed(element);
        XmlAppendCData(element, text);
    });
}

bool XmlImportCSP(TXmlServer server, TXmlElement element, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        const std::string address = XmlAttribute(element, "name");
        if (!IsCspAddress(address))
            throw ETarvelUserError(Format(text::kXmlBadCspAddress, {address}));
        const std::string text = WithCrLf(XmlCDataText(element));
        TServerRequests& cc = server.Server;
        // The element carries just the address, so the file behind it is looked up on the server
        // that receives it, which may keep it under another path than the exporting one.
        const std::string fileName = TCacheCSP::GetFileNameByUrl(cc, server.MajorVersion, address);
        if (fileName.empty())
            throw ETarvelUserError(Format(text::kXmlNoCspFile, {address}));
        // The writer replaces the file only once the text is written whole.
        std::string failure;
        // WriteFile reports through its result, so the reason is turned into an exception here to
        // take the same way out as the other failures.
        if (!TCacheCSP::WriteFile(cc, fileName, text, &failure))
            throw ETarvelUserError(failure);
    });
}

// ---- Pictures ----------------------------------------------------------------------------------

bool XmlExportImage(TXmlParent element, const std::string& name, const std::string* bytes) {
    XmlSetAttribute(element, "name", name);
    // A null bytes pointer is treated like an empty picture: the element still gets its name and a
    // CDATA section.
    QByteArray data;
    if (bytes)
        data = QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    // The buffer reads from data itself, which therefore has to outlive it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    std::vector<std::string> lines;
    StreamToHexLines(buffer, lines, kHexLineWidth);
    std::string text;
    // Two hex digits per byte and two characters of line end per line: 100 bytes on 3 lines need
    // 206 characters.
    text.reserve(data.size() * 2 + lines.size() * 2);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    XmlAddLineFeed(element);
    XmlAppendCData(element, text);
    return true;
}

bool XmlImportImage(TXmlElement element, std::string& name, std::string* bytes) {
    name = XmlAttribute(element, "name");
    // With a null bytes pointer the caller gets the name alone and the picture is not decoded.
    // There is no XmlGuarded in this function, so an exception from the decoding would go straight
    // to the caller.
    if (!bytes)
        return true;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    HexLinesToStream(buffer, SplitLines(XmlElementText(element)));
    buffer.close();
    *bytes = data.toStdString();
    return true;
}

// ---- Projects ----------------------------------------------------------------------------------

bool XmlExportProjectItems(TXmlServer server, TXmlParent root, const TTarvelProject& project,
                           const std::vector<TCacheClass*>& classes, TXmlProgress* progress,
                           std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        // The total matches the steps below: one per class, include, routine, page, global and
        // picture.
        if (progress)
            progress->Start(project.Classes.Count() + project.Icons.Count() + project.Images.Count() +
                            project.Includes.Count() + project.Routines.Count() + project.CSPPages.Count() +
                            project.Globals.Count());
        auto step = [&] {
            if (progress)
                progress->Step();
        };
        // A content element that fails ends the writing with its reason.
        auto check = [](bool ok, const std::string& reason) {
            // The reason comes in by reference on purpose: the order in which a call's arguments
            // are evaluated is not fixed, and a copy could be made before the export has filled in
            // the text.
            if (!ok)
                throw ETarvelUserError(reason);
        };
        std::string reason;
        for (const auto& item : project.Classes) {
            TCacheClass* found = nullptr;
            // The project lists names, the models come from the caller: the first one with exactly
            // that name is taken and null entries are skipped. A listed class without a model
            // stops the export, with the earlier elements already written.
            for (TCacheClass* c : classes)
                if (c && c->Name == item->Name) {
                    found = c;
                    break;
                }
            if (!found)
                throw ETarvelUserError(Format(text::kXmlClassNotFound, {item->Name}));
            XmlExportClass(XmlAddTopElement(root, "Class"), *found);
            step();
        }
        // Includes and routines share the element name Routine; the type attribute tells them
        // apart on import.
        for (const TRoutineItems* list : {&project.Includes, &project.Routines})
            for (const auto& item : *list) {
                TXmlParent e = XmlAddTopElement(root, "Routine");
                check(XmlExportRoutine(server, e, item->Name, &reason), reason);
                XmlAddClosingLine(e);
                step();
            }
        for (const auto& item : project.CSPPages) {
            TXmlParent e = XmlAddTopElement(root, "CSP");
            // For a page, Name is the address that goes into the file and Value the server file
            // its text is read from.
            check(XmlExportCSP(server, e, item->Name, item->Value, &reason), reason);
            XmlAddClosingLine(e);
            step();
        }
        for (const auto& item : project.Globals) {
            TXmlParent e = XmlAddTopElement(root, "Global");
            check(XmlExportGlobal(server, e, item->Name, &reason), reason);
            XmlAddClosingLine(e);
            step();
        }
        for (const auto& item : project.Icons) {
            ExportPicture(root, "Icon", *item);
            step();
        }
        for (const auto& item : project.Images) {
            ExportPicture(root, "Image", *item);
            step();
        }
    });
}

// Writes the same Icon and Image elements as XmlExportProjectItems, but needs no server because
// the bytes are in the project.
bool XmlExportProjectPictures(TXmlParent root, const TTarvelProject& project, TXmlProgress* progress,
                              std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        if (progress)
            progress->Start(project.Icons.Count() + project.Images.Count());
        for (const auto& item : project.Icons) {
            ExportPicture(root, "Icon", *item);
            if (progress)
                progress->Step();
        }
        for (const auto& item : project.Images) {
            ExportPicture(root, "Image", *item);
            if (progress)
                progress->Step();
        }
    });
}

bool XmlExportProject(TXmlParent root, const TTarvelProject& project, const std::string& lastModified,
                      TXmlProgress* progress, std::string* errorText) {
    return XmlGuarded(errorText, [&] {
        auto step = [&] {
            if (progress)
                progress->Step();
        };
        // The 2 at the end stands for the steps taken after the Items list and after
        // ApplicationSetting, which belong to no single entry.
        if (progress)
            progress->Start(project.Classes.Count() + project.Includes.Count() + project.Routines.Count() +
                            project.Globals.Count() + project.CSPPages.Count() + project.Icons.Count() +
                            project.Images.Count() + project.AutoCreate.Count() +
                            project.StringTables.Count() + 2);
        TXmlParent p = XmlAddTopElement(root, "Project");
        XmlSetAttribute(p, "name", project.Name);
        XmlSetAttribute(p, "LastModified", lastModified);

        TXmlParent items = XmlAddChildElement(p, "Items");
        // Writes one ProjectItem. The folder is a pointer so that a missing attribute differs from
        // an empty folder name; the class rows are the ones that pass it.
        auto row = [&](const std::string& name, const char* type, const std::string* folder = nullptr) {
            TXmlParent e = XmlAddChildElement(items, "ProjectItem");
            XmlSetAttribute(e, "name", name);
            if (folder)
                XmlSetAttribute(e, "folder", *folder);
            XmlSetAttribute(e, "type", type);
            step();
        };
        for (const auto& item : project.Classes)
            row(item->Name, "CLS", &item->Folder);
        // The pre-post and hook routines appear once, under their own types.
        auto special = [&](const std::string& name) {
            // The tests for empty keep an unset routine from matching an item whose name is empty.
            return (!project.PrePostRoutine.empty() && name == project.PrePostRoutine) ||
                   (!project.HookRoutine.empty() && name == project.HookRoutine);
        };
        // Both lists get type MAC here. A routine X.MAC that is also the hook routine is skipped
        // and gets its row below as HOOK.
        for (const TRoutineItems* list : {&project.Includes, &project.Routines})
            for (const auto& item : *list)
                if (!special(item->Name))
                    row(item->Name, "MAC");
        if (!project.PrePostRoutine.empty())
            row(project.PrePostRoutine, "PREPOST");
        if (!project.HookRoutine.empty())
            row(project.HookRoutine, "HOOK");
        for (const auto& item : project.Globals)
            row(item->Name, "GLB");
        for (const auto& item : project.CSPPages)
            row(item->Name, "CSP");
        for (const auto& item : project.Icons)
            row(item->Name, "ICO");
        for (const auto& item : project.Images)
            row(item->Name, "IMG");
        step();
        XmlAddClosingLine(items);

        TXmlParent settings = XmlAddChildElement(p, "ApplicationSetting");
        XmlAddTextElement(settings, "AppTitle", project.Title);
        XmlAddTextElement(settings, "HelpFile", project.HelpFile);
        XmlAddTextElement(settings, "LogoImage", project.LogoImage);
        XmlAddTextElement(settings, "LogoTime", std::to_string(project.LogoTime));
        XmlAddTextElement(settings, "AppIcon", project.Icon);
        XmlAddTextElement(settings, "DefaultLocale", project.Locale);
        // Flags are written as 1 or 0, not as words.
        XmlAddTextElement(settings, "SingleInstance", project.RunSingleCopy ? "1" : "0");
        step();
        XmlAddClosingLine(settings);

        TXmlParent forms = XmlAddChildElement(p, "ApplicationForms");
        XmlSetAttribute(forms, "MainForm", project.MainForm);
        // Each line is a name and value pair: the name part is the class, the value part goes into
        // oref.
        for (const std::string& line : project.AutoCreate.Lines) {
            TXmlParent e = XmlAddChildElement(forms, "AUTO");
            XmlSetAttribute(e, "classname", TNameValueList::NameOf(line));
            XmlSetAttribute(e, "oref", TNameValueList::ValueOf(line));
            step();
        }
        XmlAddClosingLine(forms);

        for (const auto& table : project.StringTables) {
            TXmlParent t = XmlAddChildElement(p, "StringTable");
            XmlSetAttribute(t, "Locale", table->Locale);
            for (const std::string& line : table->Strings.Lines) {
                TXmlParent e = XmlAddChildElement(t, "ITEM");
                XmlSetAttribute(e, "id", TNameValueList::NameOf(line));
                XmlSetAttribute(e, "string", TNameValueList::ValueOf(line));
            }
            // One step per table however many strings it holds, as the total counts tables and not
            // their lines.
            step();
            XmlAddClosingLine(t);
        }
        XmlAddClosingLine(p);
    });
}

} // namespace fenrik
