/*
 * Holds one class in memory as a set of owning member lists and offers adding, finding and
 * deleting by name, plus copying a whole class. The named lists share a few templates: lookup runs
 * through IndexByName, and new records pass through AddNamed, which stamps them with an owner name
 * before they join the list. Assign relies on that stamping and therefore copies the header, with
 * the class name, before the members. The last functions are helpers that format keywords and
 * values as CDL text.
 */
#include "classmodel/CacheClass.h"

#include "platform/Text.h"

#include <string>

namespace fenrik {

namespace {

// A linear search that compares names exactly, case included. With duplicate names the first one
// wins, and -1 means that there is none; the find and delete helpers inherit both rules.
template <typename T> int IndexByName(const TOwnedList<T>& list, std::string_view name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].Name == name)
            return i;
    return -1;
}

// The pointer refers to the list's own record, so changes through it change the class, and it must
// not be kept past the deletion of that record.
template <typename T> T* FindByName(TOwnedList<T>& list, std::string_view name) {
    int i = IndexByName(list, name);
    return i < 0 ? nullptr : &list[i];
}

// An unknown name is silently ignored. With duplicates one call removes the first record and
// leaves the rest.
template <typename T> void DeleteByName(TOwnedList<T>& list, std::string_view name) {
    int i = IndexByName(list, name);
    if (i >= 0)
        list.Delete(i);
}

template <typename T>
T& AddNamed(TOwnedList<T>& list, const std::string& name, const std::string& className) {
    // Name and owner are set before the record joins the list, which then owns it. Nothing here
    // checks whether the name is already taken.
    auto item = std::make_unique<T>();
    item->Name = name;
    item->ClassName = className;
    return list.Append(std::move(item));
}

// Appends a copy of every record of source as a member of this class.
template <typename T>
void AppendCopies(TOwnedList<T>& target, const TOwnedList<T>& source, const std::string& className,
                  void (*copy)(const T&, T&)) {
    // The new record starts with a blank name and this class's name as owner; the copy function
    // then gets the source first and the target second.
    for (const T& member : source) {
        T& added = AddNamed(target, std::string(), className);
        copy(member, added);
    }
}

} // namespace

TCacheClass::TCacheClass() = default;

TCacheClass::~TCacheClass() = default;

// Empties the lists, the design text and the undo data. Name and the other header fields are not
// touched.
void TCacheClass::Clear() {
    UDLTexts.Clear();
    Projections.Clear();
    Properties.Clear();
    Methods.Clear();
    Queries.Clear();
    Parameters.Clear();
    Indices.Clear();
    ForeignKeys.Clear();
    Triggers.Clear();
    Storages.Clear();
    Design.clear();
    StreamItems.Clear();
    Undo.ClearAll();
}

// Makes this class a copy of source, with records of its own. Storages are replaced, but the other
// members are appended to what is already here, so start from an empty class to get an equal one.
void TCacheClass::Assign(const TCacheClass& source) {
    // Without this test the loops below would append to the very lists they are walking through.
    if (&source == this)
        return;
    // Must come first: the steps below stamp the records with Name, which has to be the copied one
    // by then.
    CopyClassHeader(source, *this);
    Storages.Assign(source.Storages);
    // The copied storages would otherwise go on naming their former owner if that differs from
    // Name.
    for (int i = 0; i < Storages.Count(); ++i)
        Storages.GetItem(i).ClassName = Name;
    AppendCopies(Properties, source.Properties, Name, &CopyCacheProperty);
    AppendCopies(Methods, source.Methods, Name, &CopyCacheMethod);
    AppendCopies(Parameters, source.Parameters, Name, &CopyCacheParameter);
    AppendCopies(Queries, source.Queries, Name, &CopyCacheQuery);
    // A copied class keeps its indices, keys, triggers, projections and texts too, so that saving
    // the copy does not lose them.
    AppendCopies(Indices, source.Indices, Name, &CopyCacheIndex);
    AppendCopies(ForeignKeys, source.ForeignKeys, Name, &CopyForeignKey);
    AppendCopies(Triggers, source.Triggers, Name, &CopyCacheTrigger);
    AppendCopies(Projections, source.Projections, Name, &CopyCacheProjection);
    // The owner is written after the copy here, so whatever CopyCacheUDLText does with that field,
    // the result names this class.
    for (const TCacheUDLTextDefinition& text : source.UDLTexts) {
        TCacheUDLTextDefinition& added = UDLTexts.Append();
        CopyCacheUDLText(text, added);
        added.ClassName = Name;
    }
    Design = source.Design;
    // Stream items are dropped, not copied from the source.
    StreamItems.Clear();
}

// Storages carry the owner's name as well, so a rename has to reach them too; assigning Name
// directly would skip that.
void TCacheClass::SetClassName(const std::string& name) {
    Name = name;
    for (int i = 0; i < Storages.Count(); ++i)
        Storages.GetItem(i).ClassName = name;
}

TCacheProperty& TCacheClass::AddProperty(const std::string& name) {
    return AddNamed(Properties, name, Name);
}
TCacheMethod& TCacheClass::AddMethod(const std::string& name) {
    return AddNamed(Methods, name, Name);
}
TCacheQuery& TCacheClass::AddQuery(const std::string& name) {
    return AddNamed(Queries, name, Name);
}
TCacheParameter& TCacheClass::AddParameter(const std::string& name) {
    return AddNamed(Parameters, name, Name);
}
TCacheIndex& TCacheClass::AddIndex(const std::string& name) {
    return AddNamed(Indices, name, Name);
}
TForeignKey& TCacheClass::AddForeignKey(const std::string& name) {
    return AddNamed(ForeignKeys, name, Name);
}
TCacheTrigger& TCacheClass::AddTrigger(const std::string& name) {
    return AddNamed(Triggers, name, Name);
}

// The owner name is left blank here, unlike in the Add methods above.
TCacheProjection& TCacheClass::AddProjection(const std::string& name) {
    return AddNamed(Projections, name, std::string());
}

// The text is not yet part of the class: the caller owns it and must append it to UDLTexts for it
// to be kept. Its owner name is not set here.
std::unique_ptr<TCacheUDLTextDefinition> TCacheClass::NewUDLText(const std::string& name) {
    auto text = std::make_unique<TCacheUDLTextDefinition>();
    text->Name = name;
    return text;
}

TStorageDefinition& TCacheClass::AddStorage(const std::string& name) {
    TStorageDefinition& storage = Storages.Add();
    storage.Name = name;
    return storage;
}

// Returns the index of the new item, so the third item gives 2. The source text is copied into the
// item, so the caller's buffer may go away afterwards.
int TCacheClass::AddStreamItem(const std::string& name, std::string_view source, std::int32_t startPos,
                               std::int32_t endPos) {
    TStreamItem& item = StreamItems.Append();
    item.Name = name;
    item.Stream = std::string(source);
    item.StartPos = startPos;
    item.EndPos = endPos;
    return StreamItems.Count() - 1;
}

void TCacheClass::ClearStreamItems() {
    StreamItems.Clear();
}

int TCacheClass::IndexOfProperty(std::string_view name) const {
    return IndexByName(Properties, name);
}
int TCacheClass::IndexOfMethod(std::string_view name) const {
    return IndexByName(Methods, name);
}
int TCacheClass::IndexOfQuery(std::string_view name) const {
    return IndexByName(Queries, name);
}
int TCacheClass::IndexOfParameter(std::string_view name) const {
    return IndexByName(Parameters, name);
}
int TCacheClass::IndexOfIndex(std::string_view name) const {
    return IndexByName(Indices, name);
}
int TCacheClass::IndexOfTrigger(std::string_view name) const {
    return IndexByName(Triggers, name);
}

// The Find methods return null for an unknown name, so test the result before use.
TCacheProperty* TCacheClass::FindProperty(std::string_view name) {
    return FindByName(Properties, name);
}
TCacheQuery* TCacheClass::FindQuery(std::string_view name) {
    return FindByName(Queries, name);
}
TCacheParameter* TCacheClass::FindParameter(std::string_view name) {
    return FindByName(Parameters, name);
}
TCacheIndex* TCacheClass::FindIndex(std::string_view name) {
    return FindByName(Indices, name);
}
TCacheTrigger* TCacheClass::FindTrigger(std::string_view name) {
    return FindByName(Triggers, name);
}

TCacheMethod* TCacheClass::FindMethod(std::string_view name) {
    return FindByName(Methods, name);
}

void TCacheClass::DeleteProperty(std::string_view name) {
    DeleteByName(Properties, name);
}
void TCacheClass::DeleteMethod(std::string_view name) {
    DeleteByName(Methods, name);
}
void TCacheClass::DeleteQuery(std::string_view name) {
    DeleteByName(Queries, name);
}
void TCacheClass::DeleteParameter(std::string_view name) {
    DeleteByName(Parameters, name);
}

// The casts to the base class make this assign the header part alone. The member lists stay as
// they are, and a field added to the header is covered without a change here.
void TCacheClass::CopyClassHeader(const TCacheClass& source, TCacheClass& target) {
    static_cast<TCacheClassHeader&>(target) = static_cast<const TCacheClassHeader&>(source);
}

// A true value gives the bare keyword; a false one puts it through the "not" pattern. BoolAssign
// does the same with its own pattern for the off state.
std::string TCacheClass::BoolKeyword(const std::string& keyword, bool value) {
    return value ? keyword : Format(text::kCdlNotKeyword, {keyword});
}

std::string TCacheClass::BoolAssign(const std::string& keyword, bool value) {
    return value ? keyword : Format(text::kCdlKeywordOff, {keyword});
}

// Gives a single line as a quoted value and anything else, or any text when block is set, as a
// bracketed block of indented lines.
std::string TCacheClass::FormatCDLValue(std::string_view text, int indent, std::string_view brackets,
                                        bool colons, bool block) {
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() == 1 && !block) {
        std::string_view value = text;
        // The value is taken from the raw text, so its one line ending must be cut off: "abc"
        // followed by CR LF is quoted as "abc". CR LF is tested first, or the CR would stay
        // behind.
        if (value.ends_with("\r\n"))
            value.remove_suffix(2);
        else if (value.ends_with('\n'))
            value.remove_suffix(1);
        return Format(text::kCdlQuotedValue, {DoubleQuotes(value)});
    }
    // A negative indent counts as 0; cast directly to an unsigned size it would ask for a huge
    // string.
    const std::string tabs(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    // Missing brackets fall back to braces one by one: "()" gives both, an empty view gives a pair
    // of braces, and "(" alone is closed by a brace.
    const char open = brackets.size() > 0 ? brackets[0] : '{';
    const char close = brackets.size() > 1 ? brackets[1] : '}';
    // The block opens with a line break, so it can directly follow a keyword. With indent 1, the
    // brackets stand behind one tab and the lines behind two, with a colon before the text if
    // colons is set.
    std::string out = "\r\n";
    out += tabs + open + "\r\n";
    for (const std::string& line : lines) {
        out += tabs + '\t';
        if (colons)
            out += ':';
        out += line + "\r\n";
    }
    out += tabs + close + "\r\n";
    return out;
}

} // namespace fenrik
