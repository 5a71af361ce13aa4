/*
 * Moves code templates between the three in-memory lists and two file formats: XML, which is read
 * and written, and an older binary one, which is only read. The format functions work on bytes
 * alone; the adaptor's methods add the disk access and the messages. Load reports a failure
 * through its result and errorText_, while Save and ImportOldFile throw. OpenCodeTemplates needs
 * Load to succeed before ImportOldFile, because the import ends in Save, which writes the whole
 * lists over the XML file.
 */
#include "codeeditor/CodeInsight.h"

#include "codeeditor/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"

#include <QFile>
#include <QSaveFile>
#include <cstdint>
#include <pugixml.hpp>

namespace fenrik {

namespace {

std::string FileMessage(const char* format, const std::string& path, const std::string& reason) {
    return Format(format, {ShownPath(path), reason});
}

// All text and CDATA below the node, comments left out (the parser drops them).
void AppendText(const pugi::xml_node& node, std::string& out) {
    // Nested elements are walked in document order, so "a<b>c</b>d" gives "acd". A value spread
    // over several CDATA sections is joined the same way.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

// A missing element gives an empty string. The pieces are joined as UTF-8 and converted once; the
// trim comes last and also drops the line break that WriteElement puts before the code.
std::string ChildValue(const pugi::xml_node& parent, const char* name) {
    std::string utf8;
    if (pugi::xml_node child = parent.child(name))
        AppendText(child, utf8);
    return std::string(Trim(FromQString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())))));
}

// The index is the language number given to ListOf, so the order must stay that of
// TTemplateLanguage. Reader and writer share this table.
const char* const kSections[3] = {text::kTemplatesCos, text::kTemplatesBasic, text::kTemplatesCsp};

// A value as UTF-8 in CDATA: CR LF stored as LF, and every "]]>" split across two sections so
// it reads back unchanged.
void WriteCdata(const std::string& value, std::string& out) {
    const QByteArray utf8 = ToQString(ReplaceAll(value, "\r\n", "\n")).toUtf8();
    out += "<![CDATA[";
    // "a]]>b" is written as "<![CDATA[a]]]]><![CDATA[>b]]>": one section holds "a]]", the next
    // ">b", and AppendText joins them again.
    out += ReplaceAll(std::string_view(utf8.constData(), size_t(utf8.size())), "]]>", "]]]]><![CDATA[>");
    out += "]]>";
}

void WriteElement(const char* name, const std::string& value, bool breakFirst, std::string& out) {
    out += '<';
    out += name;
    out += '>';
    if (breakFirst)
        out += '\n';
    WriteCdata(value, out);
    out += "</";
    out += name;
    out += ">\n";
}

} // namespace

bool ReadTemplateXml(std::string_view bytes, TCodeInsightAdaptor& store, std::string& error) {
    pugi::xml_document doc;
    // The whole document is parsed before a template is appended, so a broken file leaves the
    // lists as they were.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = Format(text::kTemplateXmlBroken,
                       {std::string(parsed.description()), std::int64_t(parsed.offset)});
        return false;
    }
    error.clear();
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != text::kTemplatesRoot)
        return true;
    for (pugi::xml_node section = root.first_child(); section; section = section.next_sibling()) {
        if (section.type() != pugi::node_element)
            continue;
        // Section names are compared exactly, case included. An unknown section is passed over,
        // and a section that occurs twice adds to the same list twice.
        for (int language = 0; language < 3; ++language) {
            if (std::string_view(section.name()) != kSections[language])
                continue;
            TCodeInsightList& list = store.ListOf(language);
            for (pugi::xml_node item : section.children(text::kTemplateElement))
                list.push_back({ChildValue(item, text::kTemplateName),
                                ChildValue(item, text::kTemplateDescription),
                                ChildValue(item, text::kTemplateCode)});
        }
    }
    return true;
}

std::string WriteTemplateXml(const TCodeInsightAdaptor& store) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += text::kTemplatesRoot;
    out += ">\n";
    for (int language = 0; language < 3; ++language) {
        const TCodeInsightList& list = store.ListOf(language);
        out += '<';
        out += kSections[language];
        if (list.empty()) {
            out += "/>\n";
            continue;
        }
        out += '>';
        for (const TCodeInsight& item : list) {
            out += '\n';
            out += '<';
            out += text::kTemplateElement;
            out += ">\n";
            WriteElement(text::kTemplateName, item.Name, false, out);
            WriteElement(text::kTemplateDescription, item.Description, false, out);
            WriteElement(text::kTemplateCode, item.Code, true, out);
            out += "</";
            out += text::kTemplateElement;
            out += ">\n";
        }
        out += "</";
        out += kSections[language];
        out += ">\n";
    }
    out += "</";
    out += text::kTemplatesRoot;
    out += ">\n";
    return out;
}

// Records collect in a local list and reach the caller's only after the last one is read, so
// damage near the end still leaves the caller's list untouched. Empty input succeeds with no
// records.
bool ReadOldTemplates(std::string_view bytes, TCodeInsightList& list, std::string& error) {
    TCodeInsightList read;
    size_t at = 0;
    // Every count is checked against what is left before anything is taken.
    auto next = [&](std::string& value) {
        if (bytes.size() - at < 4)
            return false;
        std::uint32_t count = 0;
        // The highest byte is taken first: 2C 01 00 00 gives 0, 0, 1 and then 1 * 256 + 44 = 300.
        for (int i = 3; i >= 0; --i)
            count = (count << 8) | std::uint8_t(bytes[at + size_t(i)]);
        // Comparing with what is left, instead of adding count to the position, keeps a huge count
        // such as 0xFFFFFFFF from overflowing a sum.
        if (count > bytes.size() - at - 4)
            return false;
        value.assign(bytes.substr(at + 4, count));
        at += 4 + size_t(count);
        return true;
    };
    while (at < bytes.size()) {
        const size_t start = at;
        TCodeInsight item;
        if (!next(item.Name) || !next(item.Description) || !next(item.Code)) {
            error = Format(text::kTemplateOldFileCut, {std::int64_t(start)});
            return false;
        }
        read.push_back(std::move(item));
    }
    error.clear();
    list.insert(list.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

bool TCodeInsightAdaptor::Load() {
    // Only the message is cleared, not the lists: a second Load on the same store appends the
    // file's templates again.
    errorText_.clear();
    QFile file(LocalPath(fileName_));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        errorText_ = FileMessage(text::kTemplateFileUnreadable, fileName_, FromQString(file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::string reason;
    if (!ReadTemplateXml(std::string_view(bytes.constData(), size_t(bytes.size())), *this, reason)) {
        errorText_ = FileMessage(text::kTemplateFileUnreadable, fileName_, reason);
        return false;
    }
    return true;
}

void TCodeInsightAdaptor::Save() const {
    const std::string bytes = WriteTemplateXml(*this);
    QSaveFile file(LocalPath(fileName_));
    // The steps run in this order and stop at the first failure; a short write counts as one.
    // Without a commit QSaveFile discards what it wrote, and the old file stays.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
        throw ETarvelUserError(
            FileMessage(text::kTemplateFileUnwritable, fileName_, FromQString(file.errorString())));
}

void TCodeInsightAdaptor::ImportOldFile(const std::string& fileName) {
    QFile file(LocalPath(fileName));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(
            FileMessage(text::kTemplateFileUnreadable, fileName, FromQString(file.errorString())));
    const QByteArray bytes = file.readAll();
    // Closed before the removal below, since Windows refuses to delete a file that is held open
    // this way.
    file.close();
    TCodeInsightList old;
    std::string reason;
    if (!ReadOldTemplates(std::string_view(bytes.constData(), size_t(bytes.size())), old, reason))
        throw ETarvelUserError(FileMessage(text::kTemplateFileUnreadable, fileName, reason));
    TCodeInsightList& list = ListOf(clObjectScript);
    // The list grows during the loop, so names repeated within the older file are caught too: of
    // "For" and "FOR" only the first is added. A template already in the list wins over the older
    // one.
    for (TCodeInsight& item : old)
        if (IndexOfName(item.Name, list) < 0)
            list.push_back(std::move(item));
    Save();
    QFile::remove(LocalPath(fileName));
}

TCodeInsightList& TCodeInsightAdaptor::ListOf(int language) {
    return lists_[language == clBasic || language == clCsp ? language : clObjectScript];
}

const TCodeInsightList& TCodeInsightAdaptor::ListOf(int language) const {
    return lists_[language == clBasic || language == clCsp ? language : clObjectScript];
}

int TCodeInsightAdaptor::IndexOfName(const std::string& name, const TCodeInsightList& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SameText(list[i].Name, name))
            return int(i);
    return -1;
}

const TCodeInsight* TCodeInsightAdaptor::Find(int language, const std::string& name) const {
    const TCodeInsightList& list = ListOf(language);
    const int index = IndexOfName(name, list);
    return index < 0 ? nullptr : &list[size_t(index)];
}

// An empty answer means either no such template or one without code; Find tells the two apart.
std::string TCodeInsightAdaptor::GetCode(int language, const std::string& name) const {
    const TCodeInsight* item = Find(language, name);
    return item ? item->Code : std::string();
}

// Duplicate names are not checked, and Find answers the first. Name and description are kept as
// given here, but ChildValue trims them when the file is next loaded.
TCodeInsight& TCodeInsightAdaptor::AddTemplate(TCodeInsightList& list, const std::string& name,
                                               const std::string& description, const std::string& code) {
    list.push_back({name, description, std::string(Trim(code))});
    return list.back();
}

std::string OpenCodeTemplates(TCodeInsightAdaptor& store, const std::string& oldFileName) {
    // A template file that cannot be read is not overwritten by the merge: both files wait for
    // the next start.
    if (!store.Load())
        return store.ErrorText();
    try {
        store.ImportOldFile(oldFileName);
    } catch (const ETarvelUserError& e) {
        return e.what();
    }
    return {};
}

} // namespace fenrik
