// The product's project class, %Library.TarvProject: an instance holds one project while the
// program loads or saves it. Load and Save use the project global's layout, ^TarvProject(name)
// with the pictures in the BLOBs named "name.picture", so projects saved either way read either way.

#include <algorithm>

#include "emulator/ListCodec.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Keeps a project in memory between the client's calls and moves it to and from the global. The
// client fills an object through properties, list methods and collections, or Load fills it from
// the store; both paths end in the same three maps, which Save reads. Save builds the whole new
// tree aside before it replaces the stored one. Picture data travels separately, as streams in
// memory and as named BLOBs in the store, so Save and Delete must read the stored picture names
// before they kill the nodes that hold them.
constexpr char kClass[] = "%Library.TarvProject";
constexpr char kGlobal[] = "TarvProject";

// The settings nodes of the global and the properties that hold them.
constexpr std::pair<const char*, const char*> kSettings[] = {
    {"AppTitle", "Title"},
    {"HelpFile", "HelpFile"},
    {"MainIcon", "Icon"},
    {"MainLocale", "Locale"},
    {"AppLogo", "LogoImage"},
    {"AppLogoTime", "LogoTime"},
    {"RunSingleCopy", "SingleInstance"},
    {"PrePostRoutine", "PrePostRoutine"},
    {"HookRoutine", "HookRoutine"},
};
// The list methods and the global's node each keeps its items in; paired lists keep the second
// element as the node's value.
struct ListNode {
    const char* list;
    const char* node;
    bool paired;
};
// The first name forms the method names and the key in lists, the second is the subscript: "CSP"
// answers GetCSPList and SetCSPList, while its items lie under "CSP pages".
constexpr ListNode kLists[] = {
    {"Classes", "Classes", true},  {"Routines", "Routines", false}, {"Includes", "Includes", false},
    {"Globals", "Globals", false}, {"CSP", "CSP pages", true},      {"Auto", "AUTO", true},
};

Path P(std::initializer_list<std::string> keys) {
    Path p;
    for (const std::string& k : keys)
        p.push_back(SubKey::From(Value(k)));
    return p;
}

// Undefined elements become empty strings so that the later ones keep their positions. Text that
// does not decode as a list gives no elements.
std::vector<std::string> ListTexts(const std::string& list) {
    std::vector<ListItem> items;
    std::vector<std::string> out;
    if (ListDecode(list, items))
        for (const ListItem& i : items)
            out.push_back(i ? i->s : std::string());
    return out;
}

// A list longer than one string goes out in pieces of whole elements, from the element numbered
// from: a piece that ends in an undefined element is followed by more.
constexpr std::size_t kListPiece = 32000;

// Elements count from 1, and a smaller number starts at the first one too. A number past the end
// gives an empty string.
std::string ListPieceFrom(const std::string& list, long long from) {
    if (from <= 1 && list.size() <= kListPiece)
        return list;
    std::size_t pos = 0;
    for (long long index = 1; index < from && pos < list.size(); ++index) {
        const std::size_t length = ListElementLength(list, pos);
        // A length of zero means no element can be read here, and the position could not move on.
        if (length == 0)
            return {};
        pos += length;
    }
    std::string piece;
    while (pos < list.size()) {
        const std::size_t length = ListElementLength(list, pos);
        if (length == 0)
            break;
        // With elements of 20000 and 15000 bytes the first piece takes only the first, as 35000
        // exceeds the limit, and the caller goes on from 2. A single element over the limit still
        // goes out alone, because an empty piece accepts whatever comes.
        if (!piece.empty() && piece.size() + length > kListPiece) {
            ListAppendUndefined(piece);
            break;
        }
        piece.append(list, pos, length);
        pos += length;
    }
    return piece;
}

std::string Pair(const std::string& a, const std::string& b) {
    std::string l;
    ListAppendString(l, a);
    ListAppendString(l, b);
    return l;
}

// The keys below ^TarvProject(name, node) in subscript order.
std::vector<std::string> Keys(Interp& in, const std::string& name, const std::string& node) {
    std::vector<std::string> keys;
    GlobalStore& store = in.Rt().store;
    // Each key found is the start of the next search; the empty string both begins the walk and
    // ends it.
    for (std::string k; !(k = store.Order(in.Namespace(), kGlobal, P({name, node, k}), 1)).empty();) {
        in.Tick();
        keys.push_back(k);
    }
    return keys;
}

// A missing node reads as an empty string, so a project saved without some settings still loads.
std::string NodeValue(Interp& in, const Path& p) {
    return in.Rt().store.Get(in.Namespace(), kGlobal, p).value_or(Value{}).s;
}

// The BLOB names exist only as the project's picture keys, so the BLOBs go first and the nodes
// after them.
void DeleteProject(Interp& in, const std::string& name) {
    for (const char* node : {"Images", "Icons"})
        for (const std::string& key : Keys(in, name, node))
            DeleteNamedBlobs(in, name + "." + key);
    in.Rt().store.Kill(in.Namespace(), kGlobal, P({name}));
}

class ProjectObject : public Object {
public:
    // Name() reads this entry with at(), which throws when the key is absent, so it has to exist
    // from the start, even if empty.
    explicit ProjectObject(std::string name) { props["Name"] = Value(std::move(name)); }
    std::string ClassName() const override { return kClass; }

    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        // The client gets the object's own collection, not a copy: what it adds there is what Save
        // writes.
        if (prop == "Images" || prop == "Icons" || prop == "StringTables")
            return host.Ref(in, Collection(prop));
        auto it = props.find(prop);
        if (it != props.end())
            return it->second;
        // A known property that was never set reads as empty instead of reaching the base class.
        if (Known(prop))
            return Value{};
        return Object::Get(in, host, prop);
    }

    void Set(Interp& in, ClassHost& host, const std::string& prop, const Value& v) override {
        if (!Known(prop))
            return Object::Set(in, host, prop, v);
        props[prop] = v;
    }

    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override {
        for (const ListNode& l : kLists) {
            if (method == std::string("Get") + l.list + "List")
                return Value(ListPieceFrom(lists[l.list], ToInt(Arg(args, 0))));
            if (method == std::string("Set") + l.list + "List") {
                // A second argument that is true appends: long lists come in pieces.
                if (IsTrue(Arg(args, 1)))
                    lists[l.list] += Arg(args, 0).s;
                else
                    lists[l.list] = Arg(args, 0).s;
                return StatusOk();
            }
        }
        // Each name gets an empty stream, and one reference to it goes both into the collection
        // and into the local variable stream(name). Code that fills the stream through the local
        // thus fills what Save will read. Only the collection is cleared first; locals from an
        // earlier call stay until the same name replaces them.
        if (method == "SetPicturesList" || method == "SetIconsList") {
            auto coll = Collection(method == "SetPicturesList" ? "Images" : "Icons");
            coll->items.kids.clear();
            std::shared_ptr<Node> streams = in.LocalRoot("stream", true);
            for (const std::string& name : ListTexts(Arg(args, 0).s)) {
                if (name.empty())
                    continue;
                auto stream = std::make_shared<StreamObject>("%Library.GlobalBinaryStream");
                stream->SetText({});
                Value ref = host.Ref(in, stream);
                Node& slot = coll->items.kids[SubKey::From(Value(name))];
                slot.has = true;
                slot.v = ref;
                Node& local = TreeEnsure(*streams, P({name}));
                local.has = true;
                local.v = ref;
            }
            return StatusOk();
        }
        if (method == "Load") {
            Load(in, host);
            return StatusOk();
        }
        if (method == "Save") {
            Save(in, host);
            return StatusOk();
        }
        if (method == "%Close")
            return Value::Int(1);
        return Object::Call(in, host, method, args);
    }

private:
    // Settings are matched by property, not by node: "Title" is known, "AppTitle" is not. The
    // collections are not listed either, so assigning to them goes to the base class.
    static bool Known(const std::string& prop) {
        for (const auto& [node, p] : kSettings)
            if (prop == p)
                return true;
        return prop == "MainForm" || prop == "OldName" || prop == "Name";
    }
    // A project is kept under its name: an empty one is refused as the store refuses "" as a subscript.
    std::string Name() const {
        const std::string& name = props.at("Name").s;
        if (name.empty())
            Throw(kErrSubscript);
        return name;
    }

    std::shared_ptr<ArrayObject> Collection(const std::string& prop) {
        auto& c = collections[prop];
        if (!c)
            c = std::make_shared<ArrayObject>();
        return c;
    }

    // Replaces the settings, lists and collections, so nothing from an earlier load mixes in. A
    // name with nothing stored loads as blanks and raises no error.
    void Load(Interp& in, ClassHost& host) {
        const std::string n = Name();
        for (const auto& [node, prop] : kSettings)
            props[prop] = Value(NodeValue(in, P({n, node})));
        std::string mainForm = NodeValue(in, P({n, "MainForm"}));
        // The node is a pair of form and variable, and only the form is kept; Save finds the
        // variable again in the Auto list.
        props["MainForm"] = Value(ListTexts(mainForm).empty() ? std::string() : ListTexts(mainForm)[0]);
        for (const ListNode& l : kLists) {
            std::string list;
            for (const std::string& key : Keys(in, n, l.node)) {
                // A paired item becomes a list within the list: key A with value B adds one
                // element that holds the list (A, B), the shape Save takes apart.
                if (l.paired)
                    ListAppendString(list, Pair(key, NodeValue(in, P({n, l.node, key}))));
                else
                    ListAppendString(list, key);
            }
            lists[l.list] = list;
        }
        for (const char* node : {"Images", "Icons"}) {
            auto coll = Collection(node);
            coll->items.kids.clear();
            for (const std::string& key : Keys(in, n, node)) {
                auto stream = std::make_shared<StreamObject>("%Library.GlobalBinaryStream");
                // A picture whose BLOB is missing still gets its entry, with an empty stream.
                stream->SetText(ReadNamedBlobData(in, n + "." + key).value_or(std::string()));
                Node& slot = coll->items.kids[SubKey::From(Value(key))];
                slot.has = true;
                slot.v = host.Ref(in, stream);
            }
        }
        // Two levels: each locale holds an array of its own, which maps string ids to texts.
        auto tables = Collection("StringTables");
        tables->items.kids.clear();
        for (const std::string& locale : Keys(in, n, "StringTables")) {
            auto arr = std::make_shared<ArrayObject>();
            GlobalStore& store = in.Rt().store;
            for (std::string id;
                 !(id = store.Order(in.Namespace(), kGlobal, P({n, "StringTables", locale, id}), 1))
                      .empty();) {
                in.Tick();
                Node& line = arr->items.kids[SubKey::From(Value(id))];
                line.has = true;
                line.v = Value(NodeValue(in, P({n, "StringTables", locale, id})));
            }
            Node& slot = tables->items.kids[SubKey::From(Value(locale))];
            slot.has = true;
            slot.v = host.Ref(in, arr);
        }
    }

    // The stored nodes stay untouched until the new tree is complete, so an error while it is
    // being built leaves them as they were.
    void Save(Interp& in, ClassHost& host) {
        const std::string n = Name();
        GlobalStore& store = in.Rt().store;
        const std::string& ns = in.Namespace();
        // Pictures the project no longer has lose their BLOBs once the new ones are written.
        std::vector<std::string> oldPictures;
        // These names must be collected now, since the Kill below removes the nodes they come
        // from.
        for (const char* node : {"Images", "Icons"})
            for (const std::string& key : Keys(in, n, node))
                oldPictures.push_back(n + "." + key);
        Node fresh;
        // Setting has marks the node as defined; an empty value must still be stored, as many
        // nodes carry their meaning in the subscript alone.
        auto put = [&](const Path& p, const std::string& v) {
            Node& node = TreeEnsure(fresh, p);
            node.has = true;
            node.v = Value(v);
        };
        std::string top;
        ListAppendString(top, "TRVP");
        ListAppendString(top, n);
        put({}, top);
        // The main form's variable comes from the auto-create list.
        const std::string mainForm = props["MainForm"].s;
        std::string variable;
        // If the form appears more than once the last entry wins; if it does not appear, the
        // variable is stored empty.
        for (const std::string& e : ListTexts(lists["Auto"])) {
            const auto pair = ListTexts(e);
            if (pair.size() >= 1 && pair[0] == mainForm)
                variable = pair.size() > 1 ? pair[1] : std::string();
        }
        put(P({"MainForm"}), Pair(mainForm, variable));
        for (const auto& [node, prop] : kSettings) {
            std::string v = props[prop].s;
            // The flag and the time are stored in normal form, "1" or "0" and a whole number;
            // other settings go in as they were given.
            if (std::string(prop) == "SingleInstance")
                v = IsTrue(props[prop]) ? "1" : "0";
            else if (std::string(prop) == "LogoTime")
                v = std::to_string(ToInt(props[prop]));
            put(P({node}), v);
        }
        // The item's name becomes a subscript, so duplicates merge, with the later value kept, and
        // the order given is lost: routines B, A, B load back as A, B.
        for (const ListNode& l : kLists)
            for (const std::string& e : ListTexts(lists[l.list])) {
                const auto pair = l.paired ? ListTexts(e) : std::vector<std::string>{e};
                if (pair.empty() || pair[0].empty())
                    continue;
                put(P({l.node, pair[0]}), l.paired && pair.size() > 1 ? pair[1] : std::string());
            }
        std::vector<std::string> written;
        for (const char* node : {"Images", "Icons"})
            for (const auto& [key, slot] : Collection(node)->items.kids) {
                // The node records only that the picture exists. Its data goes to the BLOB:
                // picture "logo" of project "Shop" is written as "Shop.logo".
                put(P({node, key.s}), "");
                // A slot that does not lead to a stream writes an empty BLOB.
                auto* stream = dynamic_cast<StreamObject*>(host.Find(in, slot.v).get());
                WriteNamedBlobData(in, n + "." + key.s, stream ? stream->Text() : std::string());
                written.push_back(n + "." + key.s);
            }
        for (const auto& [locale, slot] : Collection("StringTables")->items.kids) {
            // The locale gets a node of its own, so one without any strings is still there after
            // the next Load.
            put(P({"StringTables", locale.s}), "");
            if (auto* arr = dynamic_cast<ArrayObject*>(host.Find(in, slot.v).get()))
                for (const auto& [id, line] : arr->items.kids)
                    put(P({"StringTables", locale.s, id.s}), line.v.s);
        }
        // A merge adds and overwrites but does not remove, so without the Kill, items dropped from
        // the project would survive.
        store.Kill(ns, kGlobal, P({n}));
        store.MergeIn(ns, kGlobal, P({n}), fresh);
        // Pictures and icons share one set of BLOB names, so the check runs against both: a name
        // moved from Images to Icons is in written and keeps its BLOB.
        for (const std::string& old : oldPictures)
            if (std::find(written.begin(), written.end(), old) == written.end())
                DeleteNamedBlobs(in, old);
    }

    // Keyed by property name, not by the global's node.
    std::map<std::string, Value> props;
    // Encoded lists, keyed by the list name in kLists; they are decoded only when Save needs the
    // items.
    std::map<std::string, std::string> lists;
    // Created at first use, under "Images", "Icons" and "StringTables".
    std::map<std::string, std::shared_ptr<ArrayObject>> collections;
};

} // namespace

void InstallProjectClass(ClassHost& host) {
    // An empty name is accepted here; it is Load and Save that refuse it, so the client may set
    // Name in between.
    host.AddClassMethod(kClass, "%New", [](Interp& in, ClassHost& h, CallArgs& a) {
        return h.Ref(in, std::make_shared<ProjectObject>(Arg(a, 0).s));
    });
    host.AddClassMethod(kClass, "CheckExistsProject", [](Interp& in, ClassHost&, CallArgs& a) {
        const std::string name = Arg(a, 0).s;
        // The empty name is tested first because it cannot be a subscript. Data is nonzero for a
        // value as well as for nodes below, so either counts as existing.
        return Value::Int(!name.empty() && in.Rt().store.Data(in.Namespace(), kGlobal, P({name})) ? 1 : 0);
    });
    host.AddClassMethod(kClass, "Delete", [](Interp& in, ClassHost&, CallArgs& a) {
        const std::string name = Arg(a, 0).s;
        // Deleting an empty name does nothing and still reports success.
        if (!name.empty())
            DeleteProject(in, name);
        return StatusOk();
    });
}

} // namespace fenrik::emu
