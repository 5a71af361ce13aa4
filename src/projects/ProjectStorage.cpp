#include "projects/ProjectStorage.h"

#include "platform/Errors.h"
#include "projects/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"
#include "serverlink/Helpers.h"
#include "serverlink/ListCodec.h"

#include <QBuffer>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

namespace fenrik {

namespace {

// root("s1","s2",...): every subscript a string literal.
std::string NodeRef(std::string_view root, std::initializer_list<std::string_view> subscripts) {
    std::string ref(root);
    ref += '(';
    bool first = true;
    for (std::string_view s : subscripts) {
        if (!first)
            ref += ',';
        first = false;
        ref += '"';
        ref += DoubleQuotes(s);
        ref += '"';
    }
    ref += ')';
    return ref;
}

// Fills an emptied collection from a server list: a repeated name is kept once, the later element
// wins. The index keeps a long list linear where the collection's own look-up walks it per element.
template <typename Item> class TItemsByName {
public:
    explicit TItemsByName(TProjectItems<Item>& items) : items_(items) { items_.Clear(); }
    Item& operator()(const std::string& name) {
        const auto [at, added] = index_.try_emplace(name, items_.Count());
        if (!added)
            return items_.GetItem(at->second);
        Item& item = items_.Add();
        item.Name = name;
        return item;
    }

private:
    TProjectItems<Item>& items_;
    std::unordered_map<std::string, int> index_;
};

std::string Quoted(std::string_view value) {
    return "\"" + DoubleQuotes(value) + "\"";
}

template <typename Items> std::string NamesList(const Items& items) {
    TCacheList list;
    int i = 0;
    for (const auto& item : items)
        list.SetItemText(++i, item->Name);
    return list.Text();
}

// Each element of the outer list: its text, and of an inner pair its two texts.
template <typename F> void ForEachElement(const std::string& text, F&& f) {
    TCacheList::Walk(text, [&](const TListElement& e) {
        f(e.Text());
        return true;
    });
}

std::pair<std::string, std::string> Pair(const std::string& element) {
    TCacheList inner;
    inner.SetText(element);
    return {inner.GetItem(1), inner.GetItem(2)};
}

std::string ReadBytes(TBlobTransfer& blobs, const std::string& name) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    ReadNamedBlob(blobs, name, buffer);
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
}

void WriteBytes(TBlobTransfer& blobs, const std::string& name, const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (WriteNamedBlob(blobs, name, buffer) < 0)
        throw ETarvelUserError(Format(text::kPictureBlobLocked, {name}));
}

// Deletes the BLOB the expression's answer numbers; a locked BLOB is passed over.
void DeleteBlobOf(TMConnect& cc, const std::string& numberExpression) {
    if (const auto n = ServerTextToInteger(cc.GetValue(numberExpression)))
        TBlobTransfer(cc).DeleteBlob(static_cast<int>(*n));
}

} // namespace

std::vector<std::string> ListPieces(const std::string& list) {
    if (list.size() <= TProjectStorage::ListPieceSize)
        return {list};
    std::vector<std::string> pieces(1);
    TCacheList::Walk(list, [&](const TListElement& e) {
        // The builders made every element from its text, so it is made again the same way.
        TCacheList one;
        one.SetItemText(1, e.Text());
        if (!pieces.back().empty() &&
            pieces.back().size() + one.Text().size() > TProjectStorage::ListPieceSize)
            pieces.emplace_back();
        pieces.back() += one.Text();
        return true;
    });
    return pieces;
}

TListPiece ReadListPiece(const std::string& answer) {
    TListPiece piece;
    bool lastUndefined = false;
    if (!TCacheList::Walk(answer, [&](const TListElement& e) {
            ++piece.Count;
            lastUndefined = e.kind == TListElement::Undefined;
            return true;
        }))
        return piece;
    piece.Elements = answer;
    // The mark is the one-byte undefined element at the end.
    if (lastUndefined && !answer.empty() && answer.back() == TCacheList::EmptyElement().front()) {
        piece.Elements.pop_back();
        --piece.Count;
        piece.More = true;
    }
    return piece;
}

std::string MakeListText(const std::string& first, const std::string& second) {
    return TCacheList::CreateFrom({first, second}).Text();
}

std::string TProjectStorage::ServerClassName() {
    return NormalizeClassName(text::kProjectServerClass, p_.ServerVersion());
}

// ---- the top node ----

void TProjectStorage::CheckGlobalFormat() {
    const std::string answer =
        cc_.GetValue(Format("$g(%s(\"%s\"),\"\")", {text::kProjectGlobal, DoubleQuotes(p_.Name)}));
    if (answer.empty())
        throw ETarvelUserError(text::kInvalidProjectFormat);
    TCacheList list;
    list.SetText(answer);
    if (list.Count() != 2 || list.GetItem(1) != text::kProjectSignature || list.GetItem(2) != p_.Name)
        throw ETarvelUserError(text::kInvalidProjectFormat);
}

bool TProjectStorage::ProjectExists(const std::string& name) {
    if (p_.StorageMode == TProjectStorageMode::ServerClass)
        return cc_.GetValue(
                   Format("##class(%%TarvProject).CheckExistsProject(\"%s\")", {DoubleQuotes(name)})) == "1";
    return cc_.GetValue(Format("$d(^TarvProject(\"%s\"))>0", {DoubleQuotes(name)})) == "1";
}

// ---- global mode ----

void TProjectStorage::ClearGlobal() {
    const std::string& n = p_.Name;
    for (const TImageItems* pictures : {&p_.Images, &p_.Icons})
        for (const auto& item : *pictures)
            DeleteBlobOf(cc_,
                         Format("$o(^BLOB(\"%s.%s\",\"\"))", {DoubleQuotes(n), DoubleQuotes(item->Name)}));
    for (const char* node : {"AUTO", "Classes", "Images", "Icons", "StringTables", "Includes", "Routines",
                             "Globals", "CSP pages"})
        cc_.Kill(NodeRef(text::kProjectGlobal, {n, node}));
}

void TProjectStorage::SaveToGlobal() {
    // The new nodes are built in a local array and replace the stored ones in one command, so a
    // save that fails half-way leaves the stored project as it was. Picture BLOBs are replaced in
    // place.
    const std::string& n = p_.Name;
    const char* a = text::kProjectNewArray;
    // The pictures stored now: those the project no longer has lose their BLOBs, but only once
    // the new nodes have replaced the old ones.
    std::vector<std::string> stored;
    for (const char* list : {"Images", "Icons"})
        for (std::string key;;) {
            key =
                cc_.GetValue(Format("$o(%s(\"%s\",\"%s\",\"%s\"))", {text::kProjectGlobal, DoubleQuotes(n),
                                                                     std::string(list), DoubleQuotes(key)}));
            if (key.empty())
                break;
            stored.push_back(key);
        }
    TBlobTransfer blobs(cc_);
    cc_.Kill(a);
    cc_.SetValue(a, MakeListText(text::kProjectSignature, n));
    cc_.SetValue(NodeRef(a, {"MainForm"}), MakeListText(p_.MainForm, p_.AutoCreate.Value(p_.MainForm)));
    const std::pair<const char*, std::string> settings[] = {
        {"AppTitle", p_.Title},
        {"HelpFile", p_.HelpFile},
        {"MainIcon", p_.Icon},
        {"MainLocale", p_.Locale},
        {"AppLogo", p_.LogoImage},
        {"AppLogoTime", std::to_string(p_.LogoTime)},
        {"RunSingleCopy", p_.RunSingleCopy ? "1" : "0"},
        {"PrePostRoutine", p_.PrePostRoutine},
        {"HookRoutine", p_.HookRoutine},
    };
    for (const auto& [node, value] : settings)
        cc_.SetValue(NodeRef(a, {node}), value);
    for (const std::string& line : p_.AutoCreate.Lines)
        cc_.SetValue(NodeRef(a, {"AUTO", TNameValueList::NameOf(line)}), TNameValueList::ValueOf(line));
    for (const auto& item : p_.Classes)
        cc_.SetValue(NodeRef(a, {"Classes", item->Name}), item->Folder);
    for (const auto& [pictures, node] : {std::pair{&p_.Images, "Images"}, std::pair{&p_.Icons, "Icons"}})
        for (const auto& item : *pictures) {
            cc_.SetValue(NodeRef(a, {node, item->Name}), "");
            WriteBytes(blobs, Format("%s.%s", {n, item->Name}), item->Stream);
        }
    for (const auto& table : p_.StringTables) {
        cc_.SetValue(NodeRef(a, {"StringTables", table->Locale}), "");
        for (const std::string& line : table->Strings.Lines)
            cc_.SetValue(NodeRef(a, {"StringTables", table->Locale, TNameValueList::NameOf(line)}),
                         TNameValueList::ValueOf(line));
    }
    for (const auto& [routines, node] :
         {std::pair{&p_.Includes, "Includes"}, std::pair{&p_.Routines, "Routines"}})
        for (const auto& item : *routines)
            cc_.SetValue(NodeRef(a, {node, item->Name}), "");
    for (const auto& item : p_.Globals)
        cc_.SetValue(NodeRef(a, {"Globals", item->Name}), "");
    for (const auto& item : p_.CSPPages)
        cc_.SetValue(NodeRef(a, {"CSP pages", item->Name}), item->Value);
    cc_.Execute(
        Format("k %s m %s=%s k %s", {NodeRef(text::kProjectGlobal, {n}), NodeRef(text::kProjectGlobal, {n}),
                                     std::string(a), std::string(a)}));
    for (const std::string& name : stored)
        if (!p_.FindImageItem(name) && !p_.FindIconItem(name))
            DeleteBlobOf(cc_, Format("$o(^BLOB(\"%s.%s\",\"\"))", {DoubleQuotes(n), DoubleQuotes(name)}));
}

void TProjectStorage::LoadFromGlobal() {
    p_.ClearItems();
    const std::string n = p_.Name;
    const char* g = text::kProjectGlobal;
    const int version = p_.ServerVersion();
    auto text = [&](const char* node) {
        return cc_.GetValue(Format("$g(%s(\"%s\",\"%s\"),\"\")", {g, DoubleQuotes(n), std::string(node)}));
    };
    p_.Title = text("AppTitle");
    p_.HelpFile = text("HelpFile");
    p_.Icon = text("MainIcon");
    p_.Locale = text("MainLocale");
    p_.LogoImage = text("AppLogo");
    p_.PrePostRoutine = text("PrePostRoutine");
    p_.HookRoutine = text("HookRoutine");
    p_.MainForm = NormalizeClassName(
        cc_.GetValue(Format("$lg($g(%s(\"%s\",\"%s\"),\"\"),1,\"\")", {g, DoubleQuotes(n), "MainForm"})),
        version);
    p_.LogoTime = ServerTextToIntDef(text("AppLogoTime"), -1);
    p_.RunSingleCopy =
        ServerTextToIntDef(
            cc_.GetValue(Format("$g(%s(\"%s\",\"%s\"),0)", {g, DoubleQuotes(n), "RunSingleCopy"})), 0) != 0;

    // Every key of one list node, in the server's order.
    auto walk = [&](const char* list, auto&& f) {
        std::string key;
        for (;;) {
            key = cc_.GetValue(Format("$o(%s(\"%s\",\"%s\",\"%s\"))",
                                      {g, DoubleQuotes(n), std::string(list), DoubleQuotes(key)}));
            if (key.empty())
                break;
            f(key);
        }
    };
    auto value = [&](const char* list, const std::string& key) {
        return cc_.GetValue(Format("$g(%s(\"%s\",\"%s\",\"%s\"),\"\")",
                                   {g, DoubleQuotes(n), std::string(list), DoubleQuotes(key)}));
    };
    walk("AUTO", [&](const std::string& cls) {
        p_.AutoCreate.Add(NormalizeClassName(cls, version) + "=" + value("AUTO", cls));
    });
    walk("Classes", [&](const std::string& cls) {
        TFormItem& item = p_.Classes.Add();
        item.Name = NormalizeClassName(cls, version);
        item.Folder = value("Classes", cls);
    });
    TBlobTransfer blobs(cc_);
    for (const auto& entry : {std::pair{&p_.Images, "Images"}, std::pair{&p_.Icons, "Icons"}})
        walk(entry.second, [&](const std::string& key) {
            TImageItem& item = entry.first->Add();
            item.Name = key;
            item.Stream = ReadBytes(blobs, Format("%s.%s", {n, key}));
        });
    walk("StringTables", [&](const std::string& locale) {
        TStringTableItem& table = p_.StringTables.Add();
        table.Locale = locale;
        std::string id;
        for (;;) {
            id = cc_.GetValue(
                Format("$o(%s(\"%s\",\"%s\",\"%s\",\"%s\"))",
                       {g, DoubleQuotes(n), "StringTables", DoubleQuotes(locale), DoubleQuotes(id)}));
            if (id.empty())
                break;
            table.Strings.Add(id + "=" +
                              cc_.GetValue(Format("%s(\"%s\",\"%s\",\"%s\",\"%s\")",
                                                  {g, DoubleQuotes(n), "StringTables", DoubleQuotes(locale),
                                                   DoubleQuotes(id)})));
        }
    });
    for (const auto& entry : {std::pair{&p_.Includes, "Includes"}, std::pair{&p_.Routines, "Routines"}})
        walk(entry.second, [&](const std::string& key) { entry.first->Add().Name = key; });
    walk("Globals", [&](const std::string& key) { p_.Globals.Add().Name = key; });
    walk("CSP pages", [&](const std::string& address) {
        TCSPItem& item = p_.CSPPages.Add();
        item.Name = address;
        item.Value = value("CSP pages", address);
        if (item.Value.empty())
            item.Value = TCacheCSP::GetFileNameByUrl(cc_, address);
    });
    p_.Modified = false;
}

void TProjectStorage::Delete(TMConnect& cc, const std::string& name, TProjectStorageMode mode,
                             int /*serverVersion*/) {
    const std::string n = DoubleQuotes(name);
    if (mode == TProjectStorageMode::ServerClass) {
        cc.Execute(Format("d ##class(%%TarvProject).Delete(\"%s\")", {n}));
        return;
    }
    for (const char* list : {"Images", "Icons"}) {
        std::string key;
        for (;;) {
            key = cc.GetValue(
                Format("$o(^TarvProject(\"%s\",\"%s\",\"%s\"))", {n, std::string(list), DoubleQuotes(key)}));
            if (key.empty())
                break;
            DeleteBlobOf(cc, Format("$o(^BLOB(\"%s\"_\".\"_\"%s\",\"\"))", {n, DoubleQuotes(key)}));
        }
    }
    cc.Execute(Format("k ^TarvProject(\"%s\")", {n}));
    cc.Kill(Format("^TarvProject(\"%s\")", {n}));
}

// ---- class mode ----

void TProjectStorage::LoadFromServerClass() {
    const std::string v = text::kProjectObjectVar;
    cc_.Execute(Format("s %s=##class(%s).%%New(\"%s\")", {v, ServerClassName(), DoubleQuotes(p_.Name)}));
    cc_.Execute(Format("d %s.Load()", {v}));
    auto prop = [&](const char* name) { return cc_.GetValue(v + "." + name); };
    p_.Name = prop("Name");
    p_.Title = prop("Title");
    p_.HelpFile = prop("HelpFile");
    p_.Icon = prop("Icon");
    p_.Locale = prop("Locale");
    p_.MainForm = prop("MainForm");
    p_.LogoImage = prop("LogoImage");
    p_.LogoTime = ServerTextToIntDef(prop("LogoTime"), 0);
    p_.RunSingleCopy = prop("SingleInstance") != "0";
    p_.PrePostRoutine = prop("PrePostRoutine");
    p_.HookRoutine = prop("HookRoutine");
    SetClassesList(ReadServerList("GetClassesList"));
    SetRoutinesList(ReadServerList("GetRoutinesList"));
    SetIncludesList(ReadServerList("GetIncludesList"));
    SetGlobalsList(ReadServerList("GetGlobalsList"));
    SetCSPList(ReadServerList("GetCSPList"));
    SetAutoList(ReadServerList("GetAutoList"));

    cc_.Execute("n key,stream");
    for (const auto& [pictures, coll] : {std::pair{&p_.Images, "Images"}, std::pair{&p_.Icons, "Icons"}}) {
        pictures->Clear();
        cc_.Execute("s key=\"\"");
        const std::string next = Format("s key=%s.%s.Next(key)", {v, std::string(coll)});
        cc_.Execute(next);
        for (std::string key = cc_.GetValue("key"); !key.empty(); key = cc_.GetValue("key")) {
            TImageItem& item =
                pictures == &p_.Images ? p_.FindOrAddImageItem(key) : p_.FindOrAddIconItem(key);
            cc_.Execute(Format("s stream=%s.%s.GetAt(key)", {v, std::string(coll)}));
            ReadStreamFromServer("stream", item.Stream);
            cc_.Execute(next);
        }
    }
    p_.StringTables.Clear();
    cc_.Execute("s key=\"\"");
    const std::string next = Format("s key=%s.StringTables.Next(key)", {v});
    cc_.Execute(next);
    for (std::string key = cc_.GetValue("key"); !key.empty(); key = cc_.GetValue("key")) {
        TStringTableItem& table = p_.StringTables.Add();
        table.Locale = key;
        cc_.Execute(Format("s arr=%s.StringTables.GetAt(key)", {v}));
        cc_.Execute("s arrkey=\"\"");
        cc_.Execute("s arrkey=arr.Next(\"\")");
        for (std::string id = cc_.GetValue("arrkey"); !id.empty(); id = cc_.GetValue("arrkey")) {
            table.Strings.Add(Format("%s=%s", {id, cc_.GetValue("arr.GetAt(arrkey)")}));
            cc_.Execute("s arrkey=arr.Next(arrkey)");
        }
        cc_.Execute(next);
    }
    cc_.Execute("k key,stream");
    cc_.Execute(Format("d %s.%%Close()", {v}));
    cc_.Kill(v);
    p_.Modified = false;
}

std::string TProjectStorage::ReadServerList(const std::string& method) {
    // A list longer than a server string comes in pieces: each but the last ends in the mark, and
    // the next is asked from the element after the last one read.
    const std::string v = text::kProjectObjectVar;
    TListPiece piece = ReadListPiece(cc_.GetValue(Format("%s.%s()", {v, method})));
    std::string list = piece.Elements;
    std::int64_t read = piece.Count;
    while (piece.More) {
        piece = ReadListPiece(cc_.GetValue(Format("%s.%s(%d)", {v, method, read + 1})));
        list += piece.Elements;
        read += piece.Count;
    }
    return list;
}

void TProjectStorage::SaveToServerClass() {
    // Lists and picture pieces are binary: each goes by the set request into a local and the
    // command names the local, so no quote byte inside them can end a literal.
    const std::string v = text::kProjectObjectVar;
    const std::string lv = text::kProjectListVar;
    cc_.Execute(Format("s %s=##class(%s).%%New(\"%s\")", {v, ServerClassName(), DoubleQuotes(p_.Name)}));
    cc_.Execute(
        Format("s %s.PrePostRoutine=\"%s\",%s.Title=\"%s\",%s.LogoImage=\"%s\",%s.LogoTime=\"%s\",%s."
               "HelpFile=\"%s\",%s.MainForm=\"%s\",%s.Icon=\"%s\",%s.Locale=\"%s\",%s.SingleInstance=%d,%s."
               "HookRoutine=\"%s\"",
               {v, DoubleQuotes(p_.PrePostRoutine),
                v, DoubleQuotes(p_.Title),
                v, DoubleQuotes(p_.LogoImage),
                v, std::to_string(p_.LogoTime),
                v, DoubleQuotes(p_.HelpFile),
                v, DoubleQuotes(p_.MainForm),
                v, DoubleQuotes(p_.Icon),
                v, DoubleQuotes(p_.Locale),
                v, std::int64_t{p_.RunSingleCopy ? 1 : 0},
                v, DoubleQuotes(p_.HookRoutine)}));
    // A list longer than a server string goes in pieces, each after the first appended.
    auto sendList = [&](const char* method, const std::string& list) {
        bool first = true;
        for (const std::string& piece : ListPieces(list)) {
            cc_.SetValue(lv, piece);
            cc_.Execute(Format(first ? "d %s.%s(%s)" : "d %s.%s(%s,1)", {v, std::string(method), lv}));
            first = false;
        }
    };
    sendList("SetClassesList", GetClassesList());
    sendList("SetRoutinesList", GetRoutinesList());
    sendList("SetIncludesList", GetIncludesList());
    sendList("SetGlobalsList", GetGlobalsList());
    sendList("SetCSPList", GetCSPList());
    sendList("SetAutoList", GetAutoList());
    sendList("SetPicturesList", GetPicturesList());
    for (const auto& item : p_.Images)
        WriteStreamToServer("stream(" + Quoted(item->Name) + ")", item->Stream);
    sendList("SetIconsList", GetIconsList());
    for (const auto& item : p_.Icons)
        WriteStreamToServer("stream(" + Quoted(item->Name) + ")", item->Stream);
    cc_.Execute(Format("d %s.StringTables.Clear()", {v}));
    for (const auto& table : p_.StringTables) {
        cc_.Execute("s arr=##class(%ArrayOfDataTypes).%New()");
        for (const std::string& line : table->Strings.Lines)
            cc_.Execute(Format("d arr.SetAt(\"%s\",\"%s\")", {DoubleQuotes(TNameValueList::ValueOf(line)),
                                                              DoubleQuotes(TNameValueList::NameOf(line))}));
        cc_.Execute(Format("d %s.StringTables.SetAt(arr,\"%s\")", {v, DoubleQuotes(table->Locale)}));
    }
    cc_.Execute(Format("s %s.OldName=\"%s\"", {v, DoubleQuotes(p_.OldName)}));
    cc_.Execute(Format("d %s.Save()", {v}));
    cc_.Kill(v);
    cc_.Kill(lv);
    cc_.Kill(text::kProjectPieceVar);
}

// ---- streams ----

void TProjectStorage::WriteStreamToServer(const std::string& expression, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += StreamPieceSize) {
        cc_.SetValue(text::kProjectPieceVar, bytes.substr(at, StreamPieceSize));
        cc_.Execute(Format("d %s.Write(%s)", {expression, std::string(text::kProjectPieceVar)}));
        cc_.Execute(Format("d %s.MoveToEnd()", {expression}));
    }
}

void TProjectStorage::ReadStreamFromServer(const std::string& expression, std::string& bytes) {
    bytes.clear();
    cc_.Execute(Format("d %s.Rewind()", {expression}));
    cc_.Execute("n bufSize");
    for (;;) {
        if (cc_.GetValue(Format("%s.AtEnd", {expression})) == "1")
            break;
        cc_.Execute(Format("s bufSize=%d", {static_cast<std::int64_t>(StreamPieceSize)}));
        const std::string piece = cc_.GetValue(Format("%s.Read(.bufSize)", {expression}));
        const int count = ServerTextToIntDef(cc_.GetValue("bufSize"), 0);
        const std::size_t take =
            std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0, piece.size());
        // A stream that is not at its end yet gives nothing would be read for ever.
        if (take == 0)
            throw ETarvelUserError(Format(text::kStreamReadStalled, {expression}));
        bytes.append(piece, 0, take);
    }
    cc_.Execute("k bufSize");
}

// ---- lists ----

std::string TProjectStorage::GetClassesList() const {
    TCacheList list;
    int i = 0;
    for (const auto& item : p_.Classes)
        list.SetItemText(++i, MakeListText(item->Name, item->Folder));
    return list.Text();
}
std::string TProjectStorage::GetRoutinesList() const {
    return NamesList(p_.Routines);
}
std::string TProjectStorage::GetIncludesList() const {
    return NamesList(p_.Includes);
}
std::string TProjectStorage::GetGlobalsList() const {
    return NamesList(p_.Globals);
}
std::string TProjectStorage::GetPicturesList() const {
    return NamesList(p_.Images);
}
std::string TProjectStorage::GetIconsList() const {
    return NamesList(p_.Icons);
}
std::string TProjectStorage::GetCSPList() const {
    TCacheList list;
    int i = 0;
    for (const auto& item : p_.CSPPages)
        list.SetItemText(++i, MakeListText(item->Name, item->Value));
    return list.Text();
}
std::string TProjectStorage::GetAutoList() const {
    TCacheList list;
    int i = 0;
    for (const std::string& line : p_.AutoCreate.Lines)
        list.SetItemText(++i, MakeListText(TNameValueList::NameOf(line), TNameValueList::ValueOf(line)));
    return list.Text();
}

void TProjectStorage::SetClassesList(const std::string& list) {
    TItemsByName item(p_.Classes);
    ForEachElement(list, [&](const std::string& e) {
        auto [name, folder] = Pair(e);
        item(name).Folder = folder;
    });
}
void TProjectStorage::SetRoutinesList(const std::string& list) {
    TItemsByName item(p_.Routines);
    ForEachElement(list, [&](const std::string& e) { item(e); });
}
void TProjectStorage::SetIncludesList(const std::string& list) {
    TItemsByName item(p_.Includes);
    ForEachElement(list, [&](const std::string& e) { item(e); });
}
void TProjectStorage::SetGlobalsList(const std::string& list) {
    TItemsByName item(p_.Globals);
    ForEachElement(list, [&](const std::string& e) { item(e); });
}
void TProjectStorage::SetCSPList(const std::string& list) {
    TItemsByName item(p_.CSPPages);
    ForEachElement(list, [&](const std::string& e) {
        auto [address, file] = Pair(e);
        item(address).Value = file;
    });
}
void TProjectStorage::SetAutoList(const std::string& list) {
    p_.AutoCreate.Clear();
    ForEachElement(list, [&](const std::string& e) {
        auto [cls, var] = Pair(e);
        p_.AutoCreate.Add(cls + "=" + var);
    });
}

} // namespace fenrik
