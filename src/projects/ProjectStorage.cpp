/*
 * Moves a project between memory and the server by two routes: straight into the nodes of a
 * global, or through a server class whose object stays in a server variable between requests. The
 * global route builds a new copy in a scratch array, uploads the pictures as new BLOBs and
 * switches both over with one command; loading walks the node keys back into the collections. The
 * class route exchanges the collections as list texts, cut into pieces when too long, and the
 * pictures as streams. Both work on the project p_ over the connection cc_, and both saves check
 * the picture names before they write.
 */
#include "projects/ProjectStorage.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "projects/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/BlobNames.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <QBuffer>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

namespace fenrik {

namespace {

// root("s1","s2",...): every subscript a literal.
std::string NodeRef(std::string_view root, std::initializer_list<std::string_view> subscripts) {
    // An empty string is a valid last subscript here: the key walks pass one to $o to get the
    // first key of a node.
    std::string ref(root);
    ref += '(';
    bool first = true;
    for (std::string_view s : subscripts) {
        if (!first)
            ref += ',';
        first = false;
        ref += ServerValueLiteral(s);
    }
    ref += ')';
    return ref;
}

// Fills an emptied collection from a server list: a repeated name is kept once, the later element
// wins. The index keeps a long list linear where the collection's own look-up walks it per element.
template <typename Item> class TItemsByName {
public:
    // Construction empties the collection, so a setter that creates this object replaces the old
    // contents even when the list it then reads has no elements.
    explicit TItemsByName(TProjectItems<Item>& items) : items_(items) { items_.Clear(); }
    Item& operator()(const std::string& name) {
        // The count is taken before the Add below, so it is the position the new item will get.
        // Names "A", "B", "A" give positions 0 and 1, and the third call returns item 0 for the
        // caller to overwrite. The positions hold only while nothing else adds to or removes from
        // the collection.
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

// List positions start at 1, hence the increment before use.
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

// The element is itself a list text, as MakeListText builds it, so it is unpacked a second time.
std::pair<std::string, std::string> Pair(const std::string& element) {
    TCacheList inner;
    inner.SetText(element);
    return {inner.GetItem(1), inner.GetItem(2)};
}

// This is the owner the look-ups leave out: the project's own claim on a picture name must not
// count as a clash, or a project could not be saved a second time.
TBlobNameOwner PictureOwner(const std::string& project, const std::string& picture) {
    return {TBlobNameOwner::TKind::ProjectPicture, project, picture};
}

// The picture's bytes, read only from a name no other document claims; a picture whose name is not
// its own alone loads with no bytes, as one whose BLOB is not registered.
std::string ReadPicture(TBlobTransfer& blobs, const std::string& project, const std::string& picture) {
    const std::string name = PictureBlobName(project, picture);
    if (!OtherBlobNameOwners(blobs.Connection(), name, PictureOwner(project, picture)).empty())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    ReadNamedBlob(blobs, name, buffer);
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
}

// The BLOBs of a picture that only the project claims; none when another document claims the name.
std::vector<std::int64_t> OwnPictureBlobs(TMConnect& cc, const std::string& project,
                                          const std::string& picture) {
    const std::string name = PictureBlobName(project, picture);
    if (!OtherBlobNameOwners(cc, name, PictureOwner(project, picture)).empty())
        return {};
    return BlobNumbersUnder(cc, name);
}

// Every picture and icon the server lists for the project.
std::vector<std::string> StoredPictures(TMConnect& cc, const std::string& project) {
    // The names come from the server and not from the project in memory, because the callers need
    // the pictures of the stored state, including those already removed in memory. $o returns an
    // empty key after the last one.
    std::vector<std::string> names;
    for (const char* list : {"Images", "Icons"}) {
        TServerWalk walk(NodeRef(text::kProjectGlobal, {project, list}));
        for (std::string key; walk.Take(
                 key = cc.GetValue(Format("$o(%s)", {NodeRef(text::kProjectGlobal, {project, list, key})})));)
            names.push_back(key);
    }
    return names;
}

} // namespace

// Both save routes call this first. It stops at the first clash and names one owner in the
// message, even when several documents claim the name.
void TProjectStorage::CheckPictureNames() {
    // The pictures live under "project.picture" beside the designs, reports and other projects'
    // pictures: a name another document claims is refused before anything is written.
    for (const TImageItems* pictures : {&p_.Images, &p_.Icons})
        for (const auto& item : *pictures) {
            const std::string name = PictureBlobName(p_.Name, item->Name);
            const std::vector<TBlobNameOwner> others =
                OtherBlobNameOwners(cc_, name, PictureOwner(p_.Name, item->Name));
            if (!others.empty())
                throw ETarvelUserError(
                    Format(text::kPictureNameTaken,
                           {item->Name, p_.Name, name, DescribeBlobNameOwner(others.front())}));
        }
}

// A list within the limit is returned whole, and that includes an empty one: the result then holds
// one empty piece, so the sender still makes its call and the server receives the empty list.
std::vector<std::string> ListPieces(const std::string& list) {
    if (list.size() <= TProjectStorage::ListPieceSize)
        return {list};
    std::vector<std::string> pieces(1);
    TCacheList::Walk(list, [&](const TListElement& e) {
        // The builders made every element from its text, so it is made again the same way.
        TCacheList one;
        one.SetItemText(1, e.Text());
        // A new piece starts only when the current one already holds something, so an element
        // longer than the limit gets a piece of its own instead of being split. With a limit of
        // 100, elements of 60, 30 and 20 bytes give pieces of 90 and 20.
        if (!pieces.back().empty() &&
            pieces.back().size() + one.Text().size() > TProjectStorage::ListPieceSize)
            pieces.emplace_back();
        pieces.back() += one.Text();
        return true;
    });
    return pieces;
}

// Splits one server answer into its real elements and the mark that says more follow. Three
// elements of which the last is the mark give a Count of 2 and More set, so ReadServerList asks
// next from element 3.
TListPiece ReadListPiece(const std::string& answer) {
    TListPiece piece;
    bool lastUndefined = false;
    if (!TCacheList::Walk(answer, [&](const TListElement& e) {
            ++piece.Count;
            // Overwritten for each element, so after the walk it tells about the last one only;
            // undefined elements further up are ordinary data.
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
    // $g turns a missing node into an empty answer, so an unknown project ends in the same format
    // error as a damaged one. The node must hold exactly the pair that SaveToGlobal writes at the
    // top: the signature and the project's own name.
    const std::string answer =
        cc_.GetValue(Format("$g(%s,\"\")", {NodeRef(text::kProjectGlobal, {p_.Name})}));
    if (answer.empty())
        throw ETarvelUserError(text::kInvalidProjectFormat);
    TCacheList list;
    list.SetText(answer);
    if (list.Count() != 2 || list.GetItem(1) != text::kProjectSignature || list.GetItem(2) != p_.Name)
        throw ETarvelUserError(text::kInvalidProjectFormat);
}

bool TProjectStorage::ProjectExists(const std::string& name) {
    // Format reads a doubled percent sign as one, so the server sees the class name with a single
    // percent.
    if (p_.StorageMode == TProjectStorageMode::ServerClass)
        return cc_.GetValue(Format("##class(%%TarvProject).CheckExistsProject(%s)",
                                   {ServerValueLiteral(name)})) == "1";
    // $d is 10 for a node that has only descendants and 11 for one with a value too, so the test
    // is for more than 0 and not for 1.
    return cc_.GetValue(Format("$d(%s)>0", {NodeRef(text::kProjectGlobal, {name})})) == "1";
}

// ---- global mode ----

void TProjectStorage::ClearGlobal() {
    const std::string& n = p_.Name;
    TBlobTransfer blobs(cc_);
    for (const TImageItems* pictures : {&p_.Images, &p_.Icons})
        for (const auto& item : *pictures)
            for (std::int64_t blob : OwnPictureBlobs(cc_, n, item->Name))
                blobs.DeleteBlob(static_cast<int>(blob));
    // Only the list nodes go. The top node with the signature and the single settings, such as
    // MainForm or AppTitle, are not named here and stay.
    for (const char* node : {"AUTO", "Classes", "Images", "Icons", "StringTables", "Includes", "Routines",
                             "Globals", "CSP pages"})
        cc_.Kill(NodeRef(text::kProjectGlobal, {n, node}));
}

void TProjectStorage::SaveToGlobal() {
    // The new nodes are built in a local array and the pictures in new BLOBs; one command then
    // replaces the stored nodes and switches the pictures' names to the new BLOBs, so a save that
    // fails half-way leaves the stored project and its pictures as they were.
    const std::string& n = p_.Name;
    const char* a = text::kProjectNewArray;
    CheckPictureNames();
    // Must be read before the switch: afterwards the old picture nodes are gone, and nothing would
    // tell which pictures the project has lost.
    const std::vector<std::string> stored = StoredPictures(cc_, n);
    TBlobTransfer blobs(cc_);
    TNamedBlobSwap pictures(blobs);
    // Nodes left in the array by a save that failed earlier would otherwise be merged into the
    // project along with the new ones.
    cc_.Kill(a);
    cc_.SetValue(a, MakeListText(text::kProjectSignature, n));
    // The main form is stored together with its auto-create value; loading takes only the first of
    // the two, since the values come back through the AUTO nodes.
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
    // The name becomes a subscript, so two lines with the same name end as one node with the later
    // value, and the lines come back in the server's key order rather than in the order they have
    // here.
    for (const std::string& line : p_.AutoCreate.Lines)
        cc_.SetValue(NodeRef(a, {"AUTO", TNameValueList::NameOf(line)}), TNameValueList::ValueOf(line));
    for (const auto& item : p_.Classes)
        cc_.SetValue(NodeRef(a, {"Classes", item->Name}), item->Folder);
    for (const auto& [list, node] : {std::pair{&p_.Images, "Images"}, std::pair{&p_.Icons, "Icons"}})
        for (const auto& item : *list) {
            // The node has no value because its key is the whole entry; the bytes go to a BLOB
            // found again through the picture's name.
            cc_.SetValue(NodeRef(a, {node, item->Name}), "");
            QByteArray data(item->Stream.data(), static_cast<qsizetype>(item->Stream.size()));
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            pictures.Stage(PictureBlobName(n, item->Name), buffer);
        }
    for (const auto& table : p_.StringTables) {
        // Setting the locale's own node keeps a table without strings alive; with only the string
        // nodes written, such a table would leave no key for the load to find.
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
    // The pictures the project no longer has leave with the switch; their BLOBs go after it.
    for (const std::string& name : stored)
        if (!p_.FindImageItem(name) && !p_.FindIconItem(name))
            pictures.Drop(PictureBlobName(n, name), OwnPictureBlobs(cc_, n, name));
    const std::string node = NodeRef(text::kProjectGlobal, {n});
    // The kill has to precede the merge, because a merge adds and overwrites but removes nothing,
    // so deleted forms or routines would stay. The scratch array is killed last, after it has been
    // copied. The text that switches the picture names is joined on after Format, so it is not
    // taken as part of the pattern.
    cc_.Execute(Format("k %s m %s=%s k %s", {node, node, std::string(a), std::string(a)}) +
                pictures.PrepareSwitch());
    // The old BLOBs may go only now: until the command above has run, the stored picture names
    // still lead to them.
    pictures.DeleteOlder();
}

void TProjectStorage::LoadFromGlobal() {
    p_.ClearItems();
    const std::string n = p_.Name;
    const char* g = text::kProjectGlobal;
    const int version = p_.ServerVersion();
    // With $g a setting that was never stored loads as empty instead of raising an
    // undefined-variable error on the server.
    auto text = [&](const char* node) {
        return cc_.GetValue(Format("$g(%s,\"\")", {NodeRef(g, {n, node})}));
    };
    p_.Title = text("AppTitle");
    p_.HelpFile = text("HelpFile");
    p_.Icon = text("MainIcon");
    p_.Locale = text("MainLocale");
    p_.LogoImage = text("AppLogo");
    p_.PrePostRoutine = text("PrePostRoutine");
    p_.HookRoutine = text("HookRoutine");
    // $lg takes the first element of the stored pair, the form's name, and gives empty when the
    // node is missing.
    p_.MainForm = NormalizeClassName(
        cc_.GetValue(Format("$lg($g(%s,\"\"),1,\"\")", {NodeRef(g, {n, "MainForm"})})), version);
    // A missing or non-numeric logo time becomes -1, the same value that LogoTimeOfText gives for
    // such a text.
    p_.LogoTime = ServerTextToIntDef(text("AppLogoTime"), -1);
    p_.RunSingleCopy =
        ServerTextToIntDef(cc_.GetValue(Format("$g(%s,0)", {NodeRef(g, {n, "RunSingleCopy"})})), 0) != 0;

    // Every key of one list node, in the server's order.
    auto walk = [&](const char* list, auto&& f) {
        TServerWalk keys(NodeRef(g, {n, list}));
        for (std::string key; keys.Take(key = cc_.GetValue(Format("$o(%s)", {NodeRef(g, {n, list, key})})));)
            f(key);
    };
    auto value = [&](const char* list, const std::string& key) {
        return cc_.GetValue(Format("$g(%s,\"\")", {NodeRef(g, {n, list, key})}));
    };
    walk("AUTO", [&](const std::string& cls) {
        // The value is looked up under the key as stored, while the line gets the normalized name;
        // using the normalized name for both could miss the node.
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
            item.Stream = ReadPicture(blobs, n, key);
        });
    walk("StringTables", [&](const std::string& locale) {
        TStringTableItem& table = p_.StringTables.Add();
        table.Locale = locale;
        // The inner walk has its own key and TServerWalk, so it does not disturb the place of the
        // outer walk over the locales.
        TServerWalk ids(NodeRef(g, {n, "StringTables", locale}));
        for (std::string id;
             ids.Take(id = cc_.GetValue(Format("$o(%s)", {NodeRef(g, {n, "StringTables", locale, id})})));)
            table.Strings.Add(id + "=" + cc_.GetValue(NodeRef(g, {n, "StringTables", locale, id})));
    });
    for (const auto& entry : {std::pair{&p_.Includes, "Includes"}, std::pair{&p_.Routines, "Routines"}})
        walk(entry.second, [&](const std::string& key) { entry.first->Add().Name = key; });
    walk("Globals", [&](const std::string& key) { p_.Globals.Add().Name = key; });
    walk("CSP pages", [&](const std::string& address) {
        TCSPItem& item = p_.CSPPages.Add();
        item.Name = address;
        item.Value = value("CSP pages", address);
        // A page stored without a file name gets one worked out from its address, at the cost of a
        // further call to the server.
        if (item.Value.empty())
            item.Value = TCacheCSP::GetFileNameByUrl(cc_, address);
    });
    p_.Modified = false;
}

// Needs no loaded project: in class mode the server class does the whole job, otherwise the
// pictures are found from the stored nodes.
void TProjectStorage::Delete(TMConnect& cc, const std::string& name, TProjectStorageMode mode,
                             int /*serverVersion*/) {
    if (mode == TProjectStorageMode::ServerClass) {
        cc.Execute(Format("d ##class(%%TarvProject).Delete(%s)", {ServerValueLiteral(name)}));
        return;
    }
    // The project goes first and its pictures' BLOBs after it, so a delete that stops half-way
    // leaves the project whole or gone; a BLOB is deleted only under a name no other document claims.
    std::vector<std::int64_t> blobs;
    // The numbers are collected while the project still exists, because the picture names are read
    // from the very nodes that the kill removes.
    for (const std::string& picture : StoredPictures(cc, name))
        for (std::int64_t n : OwnPictureBlobs(cc, name, picture))
            blobs.push_back(n);
    const std::string node = NodeRef(text::kProjectGlobal, {name});
    cc.Execute(Format("k %s", {node}));
    cc.Kill(node);
    TBlobTransfer transfer(cc);
    // A BLOB another process holds is passed over.
    for (std::int64_t n : blobs)
        transfer.DeleteBlob(static_cast<int>(n));
}

// ---- class mode ----

void TProjectStorage::LoadFromServerClass() {
    const std::string v = text::kProjectObjectVar;
    // The object stays in a server variable for the requests that follow, so everything up to the
    // closing Kill depends on this variable being left alone.
    cc_.Execute(Format("s %s=##class(%s).%%New(%s)", {v, ServerClassName(), ServerValueLiteral(p_.Name)}));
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
    // Only the text "0" turns the setting off here, whereas LoadFromGlobal parses a number and
    // takes non-zero as on.
    p_.RunSingleCopy = prop("SingleInstance") != "0";
    p_.PrePostRoutine = prop("PrePostRoutine");
    p_.HookRoutine = prop("HookRoutine");
    // Each setter empties its own collection first, which is why this route has no ClearItems
    // call; the pictures, icons and string tables are cleared by hand further down.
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
        // The cursor is a server variable: Next with an empty key finds the first entry, and the
        // client then reads the variable back to see whether there is one.
        cc_.Execute(next);
        TServerWalk keys(Format("%s.%s", {v, std::string(coll)}));
        for (std::string key = cc_.GetValue("key"); keys.Take(key); key = cc_.GetValue("key")) {
            TImageItem& item =
                pictures == &p_.Images ? p_.FindOrAddImageItem(key) : p_.FindOrAddIconItem(key);
            cc_.Execute(Format("s stream=%s.%s.GetAt(key)", {v, std::string(coll)}));
            ReadStreamFromServer("stream", item.Stream);
            // The step forward comes after the stream has been read, since GetAt above uses the
            // same server-side key.
            cc_.Execute(next);
        }
    }
    p_.StringTables.Clear();
    cc_.Execute("s key=\"\"");
    const std::string next = Format("s key=%s.StringTables.Next(key)", {v});
    cc_.Execute(next);
    TServerWalk locales(Format("%s.StringTables", {v}));
    for (std::string key = cc_.GetValue("key"); locales.Take(key); key = cc_.GetValue("key")) {
        TStringTableItem& table = p_.StringTables.Add();
        table.Locale = key;
        // The table of the current locale is held in its own variable with its own cursor, arrkey,
        // so that reading its strings leaves the outer key where it was.
        cc_.Execute(Format("s arr=%s.StringTables.GetAt(key)", {v}));
        cc_.Execute("s arrkey=\"\"");
        cc_.Execute("s arrkey=arr.Next(\"\")");
        TServerWalk ids(Format("%s.StringTables(%s)", {v, ServerValueLiteral(key)}));
        for (std::string id = cc_.GetValue("arrkey"); ids.Take(id); id = cc_.GetValue("arrkey")) {
            table.Strings.Add(Format("%s=%s", {id, cc_.GetValue("arr.GetAt(arrkey)")}));
            cc_.Execute("s arrkey=arr.Next(arrkey)");
        }
        cc_.Execute(next);
    }
    cc_.Execute("k key,stream");
    // The object is closed through its variable, so this has to happen before the variable is
    // killed.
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
    // Counts the elements over the pieces read so far, without the marks. After a first piece of
    // 500 elements the next request is for element 501, and if that brings 200 more, the one after
    // it asks for 701.
    std::int64_t read = piece.Count;
    TServerWalk pieces(Format("%s.%s()", {v, method}));
    // A piece that adds no element would be asked for again and again.
    while (piece.More && pieces.Take(std::to_string(read))) {
        piece = ReadListPiece(cc_.GetValue(Format("%s.%s(%d)", {v, method, read + 1})));
        // List elements carry their own length, so the texts of two lists joined end to end form
        // one valid list; the mark was already cut off by ReadListPiece.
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
    // The server class keeps the pictures under the same names.
    CheckPictureNames();
    cc_.Execute(Format("s %s=##class(%s).%%New(%s)", {v, ServerClassName(), ServerValueLiteral(p_.Name)}));
    // The settings are plain texts and travel as quoted literals inside one command, unlike the
    // lists below.
    cc_.Execute(Format("s %s.PrePostRoutine=%s,%s.Title=%s,%s.LogoImage=%s,%s.LogoTime=\"%s\",%s."
                       "HelpFile=%s,%s.MainForm=%s,%s.Icon=%s,%s.Locale=%s,%s.SingleInstance=%d,%s."
                       "HookRoutine=%s",
                       {v, ServerValueLiteral(p_.PrePostRoutine),
                        v, ServerValueLiteral(p_.Title),
                        v, ServerValueLiteral(p_.LogoImage),
                        v, std::to_string(p_.LogoTime),
                        v, ServerValueLiteral(p_.HelpFile),
                        v, ServerValueLiteral(p_.MainForm),
                        v, ServerValueLiteral(p_.Icon),
                        v, ServerValueLiteral(p_.Locale),
                        v, std::int64_t{p_.RunSingleCopy ? 1 : 0},
                        v, ServerValueLiteral(p_.HookRoutine)}));
    // A list longer than a server string goes in pieces, each after the first appended.
    auto sendList = [&](const char* method, const std::string& list) {
        bool first = true;
        for (const std::string& piece : ListPieces(list)) {
            cc_.SetValue(lv, piece);
            // The call without a second argument starts the list and the calls with 1 extend it,
            // so the flag has to be cleared after the first piece or later pieces would replace
            // earlier ones.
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
    // Nothing on this side creates the stream objects, so the bytes are written only after the
    // call that sends their list. The images are finished before the icon list is sent, because
    // both use the same stream array and may share a name in it.
    for (const auto& item : p_.Images)
        WriteStreamToServer("stream(" + ServerValueLiteral(item->Name) + ")", item->Stream);
    sendList("SetIconsList", GetIconsList());
    for (const auto& item : p_.Icons)
        WriteStreamToServer("stream(" + ServerValueLiteral(item->Name) + ")", item->Stream);
    cc_.Execute(Format("d %s.StringTables.Clear()", {v}));
    for (const auto& table : p_.StringTables) {
        // A new array for each locale is needed because SetAt stores a reference to the object;
        // one shared array would leave the locales with the same strings. The percent signs are
        // single here since the text does not pass through Format.
        cc_.Execute("s arr=##class(%ArrayOfDataTypes).%New()");
        // SetAt takes the value first and the key second, the reverse of the order in a
        // "name=value" line.
        for (const std::string& line : table->Strings.Lines)
            cc_.Execute(Format("d arr.SetAt(%s,%s)", {ServerValueLiteral(TNameValueList::ValueOf(line)),
                                                      ServerValueLiteral(TNameValueList::NameOf(line))}));
        cc_.Execute(Format("d %s.StringTables.SetAt(arr,%s)", {v, ServerValueLiteral(table->Locale)}));
    }
    // The former name has to be on the object before Save runs, as the variable is killed right
    // after it.
    cc_.Execute(Format("s %s.OldName=%s", {v, ServerValueLiteral(p_.OldName)}));
    cc_.Execute(Format("d %s.Save()", {v}));
    cc_.Kill(v);
    cc_.Kill(lv);
    cc_.Kill(text::kProjectPieceVar);
}

// ---- streams ----

void TProjectStorage::WriteStreamToServer(const std::string& expression, const std::string& bytes) {
    // Sends the bytes in steps of StreamPieceSize; were that 1000, then 2500 bytes would go as
    // 1000, 1000 and 500, since substr cuts the last piece short. For empty input the loop does
    // not run and no request is made.
    for (std::size_t at = 0; at < bytes.size(); at += StreamPieceSize) {
        cc_.SetValue(text::kProjectPieceVar, bytes.substr(at, StreamPieceSize));
        cc_.Execute(Format("d %s.Write(%s)", {expression, std::string(text::kProjectPieceVar)}));
        // Leaves the stream positioned at its end, so that the next piece is appended to what is
        // already there.
        cc_.Execute(Format("d %s.MoveToEnd()", {expression}));
    }
}

void TProjectStorage::ReadStreamFromServer(const std::string& expression, std::string& bytes) {
    bytes.clear();
    cc_.Execute(Format("d %s.Rewind()", {expression}));
    cc_.Execute("n bufSize");
    for (;;) {
        // Asked before each read, so an empty stream ends the loop at once and gives empty bytes
        // rather than the stalled error.
        if (cc_.GetValue(Format("%s.AtEnd", {expression})) == "1")
            break;
        // Read receives bufSize by reference and puts the number it really read there, so the full
        // size must be set again for each round; otherwise one short read would limit those after
        // it.
        cc_.Execute(Format("s bufSize=%d", {static_cast<std::int64_t>(StreamPieceSize)}));
        const std::string piece = cc_.GetValue(Format("%s.Read(.bufSize)", {expression}));
        const int count = ServerTextToIntDef(cc_.GetValue("bufSize"), 0);
        // Takes the smaller of the reported count and the bytes that arrived. A count of 300 with
        // 300 bytes takes 300, while a negative or non-numeric count takes 0 and leads to the
        // error below.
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
    // Writes each form as a pair of name and folder, the shape SetClassesList takes apart with
    // Pair.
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
    // The class template argument is deduced from the collection, and creating the helper already
    // clears it.
    TItemsByName item(p_.Classes);
    ForEachElement(list, [&](const std::string& e) {
        auto [name, folder] = Pair(e);
        item(name).Folder = folder;
    });
}
void TProjectStorage::SetRoutinesList(const std::string& list) {
    TItemsByName item(p_.Routines);
    // The call itself adds the item; the reference it returns is not needed, as a routine has no
    // other field to fill here.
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
    // The auto-create lines are no item collection, so TItemsByName does not serve here. The list
    // is cleared directly, and a class name that comes twice is passed to Add twice.
    p_.AutoCreate.Clear();
    ForEachElement(list, [&](const std::string& e) {
        auto [cls, var] = Pair(e);
        p_.AutoCreate.Add(cls + "=" + var);
    });
}

} // namespace fenrik
