/*
 * Implements the objects, statuses and general-purpose classes that emulated programs reach
 * through references of the form "n@Class". ClassHost turns a reference into an object through a
 * table kept in the interpreter's host state and hands the property or method name to the object's
 * own Get, Set or Call; names an object does not know end in the defaults of Object, which raise
 * an error. Class methods are looked up by full class name and method name and then offered to the
 * fallback. InstallObjectClasses fills that class table, mostly with constructors whose new
 * objects go back to the program as references.
 */
#include "emulator/Objects.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "emulator/ListCodec.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// The objects one job refers to. An object keeps its number for the job's life: the program
// reopens the same dictionary items many times and compares nothing but the text.
constexpr std::size_t kMaxObjects = 1000000;

// Looked up on every request that names an object, so by hash and position: a job that has
// opened thousands of objects answers as fast as one that opened a few.
struct JobObjects {
    // These pointers own the objects and are not taken out again, so the raw pointers used as keys
    // in ids stay valid and a number does not pass to a second object.
    std::vector<ObjectP> byId; // object n at n - 1
    std::unordered_map<const Object*, long long> ids;
    // Slots that Named hands out by a key of the caller's; a slot can hold a null pointer until
    // the caller fills it.
    std::unordered_map<std::string, ObjectP> named;
};

// Creates the table on first use. The cast checks nothing, so the interpreter's host state must
// hold no other type than JobObjects.
JobObjects& Objects(Interp& in) {
    auto& state = in.HostState();
    if (!state)
        state = std::make_shared<JobObjects>();
    return *static_cast<JobObjects*>(state.get());
}

long long OrefNumber(const std::string& s) {
    long long n = 0;
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < (1LL << 40))
        n = n * 10 + (s[i++] - '0');
    if (i == 0 || (i < s.size() && s[i] != '@'))
        return 0;
    return n;
}

} // namespace

// ---- Object defaults ----

Value Object::Get(Interp&, ClassHost&, const std::string& prop) {
    Throw(kErrPropertyNotExist, " *" + prop + "," + ClassName());
}

void Object::Set(Interp&, ClassHost&, const std::string& prop, const Value&) {
    Throw(kErrPropertyNotExist, " *" + prop + "," + ClassName());
}

Value Object::Call(Interp&, ClassHost&, const std::string& method, CallArgs&) {
    Throw(kErrMethodNotExist, " *" + method + "," + ClassName());
}

// ---- statuses ----

Value StatusOk() {
    return Value::Int(1);
}

// Builds "0 " followed by a list of errors, here with one element that is itself a list of code
// and text. StatusErrors depends on this nesting and on the prefix being two characters long.
Value StatusError(int code, const std::string& text) {
    std::string inner;
    ListAppend(inner, Value::Int(code));
    ListAppendString(inner, text);
    std::string outer;
    ListAppendString(outer, inner);
    return Value("0 " + outer);
}

// The first character decides before the truth value does: a text that starts with "0" is an error
// however it goes on, and an empty status is no success either.
bool StatusIsOk(const Value& sc) {
    return !sc.s.empty() && sc.s[0] != '0' && IsTrue(sc);
}

std::vector<std::string> StatusErrors(const Value& sc) {
    if (StatusIsOk(sc) || sc.s.size() < 2)
        return {};
    // Decodes twice behind the "0 " prefix: the outer list gives the errors, each inner list its
    // code and text, so code 5001 with "Not a stream" becomes "ERROR #5001: Not a stream". Text
    // that is no list comes back whole behind "ERROR: ", and an element that cannot be decoded is
    // passed over.
    std::vector<ListItem> errors;
    if (!ListDecode(std::string_view(sc.s).substr(2), errors))
        return {"ERROR: " + sc.s};
    std::vector<std::string> out;
    for (const ListItem& e : errors) {
        std::vector<ListItem> parts;
        if (!e || !ListDecode(e->s, parts) || parts.empty())
            continue;
        std::string line = "ERROR #" + (parts[0] ? parts[0]->s : std::string("0")) + ": ";
        if (parts.size() > 1 && parts[1])
            line += parts[1]->s;
        out.push_back(std::move(line));
    }
    return out;
}

std::string StatusText(const Value& sc) {
    std::string out;
    for (const std::string& e : StatusErrors(sc))
        out += (out.empty() ? "" : "\r\n") + e;
    return out;
}

// ---- the host ----

std::string ClassHost::FullClassName(const std::string& name) {
    if (name.empty())
        return name;
    // A dot means that the package is already given. Eight is the length of "%system.", so
    // "%System.Status" becomes "%SYSTEM.Status"; the part after it keeps its spelling, and
    // ClassMethod deals with its case.
    if (name.find('.') != std::string::npos) {
        // $system.X arrives as "%SYSTEM.X" in the spelling typed; the package is upper case.
        if (Lower(name).rfind("%system.", 0) == 0)
            return "%SYSTEM." + name.substr(8);
        return name;
    }
    if (name[0] == '%')
        return "%Library." + name.substr(1);
    return "User." + name;
}

void ClassHost::AddClassMethod(const std::string& cls, const std::string& method, ClassMethodFn fn) {
    // Registering the same class and method again replaces the earlier function.
    classes_[cls][method] = std::move(fn);
}

Value ClassHost::Ref(Interp& in, const ObjectP& o) {
    if (!o)
        return Value{};
    // The number is the object's place in byId counted from 1, and ids finds it again, so two
    // calls for one object give the same text.
    JobObjects& j = Objects(in);
    auto it = j.ids.find(o.get());
    long long id;
    if (it != j.ids.end()) {
        id = it->second;
    } else {
        // A job's memory for objects is bounded, as the server's is.
        if (j.byId.size() >= kMaxObjects)
            Throw(kErrStore);
        // Stored before the size is read, so that the size is the new number: the first object of
        // a job becomes 1.
        j.byId.push_back(o);
        id = static_cast<long long>(j.byId.size());
        j.ids[o.get()] = id;
    }
    return Value(std::to_string(id) + "@" + o->ClassName());
}

ObjectP ClassHost::Find(Interp& in, const Value& oref) {
    long long n = OrefNumber(oref.s);
    if (n <= 0)
        return nullptr;
    JobObjects& j = Objects(in);
    if (static_cast<unsigned long long>(n) > j.byId.size())
        return nullptr;
    const ObjectP& o = j.byId[static_cast<std::size_t>(n - 1)];
    // "n@Class" names its class: another class's number is no reference to this object.
    std::size_t at = oref.s.find('@');
    // "5" and "5@" name no class and are accepted by number alone; a class that is given must
    // match in exact spelling.
    if (at != std::string::npos && at + 1 < oref.s.size() &&
        oref.s.compare(at + 1, std::string::npos, o->ClassName()) != 0)
        return nullptr;
    return o;
}

ObjectP& ClassHost::Named(Interp& in, const std::string& key) {
    // A new key creates a null slot, so the caller tests the pointer and assigns through the
    // reference. The reference survives later insertions, as unordered_map keeps its elements in
    // place, but not the erasing done by "%Close".
    return Objects(in).named[key];
}

ObjectP ClassHost::Deref(Interp& in, const Value& oref) {
    ObjectP o = Find(in, oref);
    if (!o)
        Throw(kErrInvalidOref, oref.s.empty() ? std::string{} : " *" + oref.s);
    return o;
}

Value ClassHost::ClassMethod(Interp& in, const std::string& clsIn, const std::string& method, CallArgs& args,
                             bool) {
    // Registered methods come before the fallback, which gets the expanded class name and sets
    // handled when the answer is its own. If it does not, the error depends on the table: an
    // unregistered class is reported as missing, a registered one as lacking the method.
    std::string cls = FullClassName(clsIn);
    auto it = classes_.find(cls);
    if (it == classes_.end() && cls.rfind("%SYSTEM.", 0) == 0) {
        // $system classes answer in any spelling of their name.
        for (auto c = classes_.begin(); c != classes_.end(); ++c)
            if (Lower(c->first) == Lower(cls)) {
                it = c;
                break;
            }
    }
    if (it != classes_.end()) {
        auto m = it->second.find(method);
        if (m != it->second.end())
            return m->second(in, *this, args);
    }
    if (fallback) {
        bool handled = false;
        Value v = fallback(in, *this, cls, method, args, handled);
        if (handled)
            return v;
    }
    if (it == classes_.end())
        Throw(kErrClassNotExist, " *" + cls);
    Throw(kErrMethodNotExist, " *" + method + "," + cls);
}

Value ClassHost::GetProperty(Interp& in, const Value& oref, const std::string& prop) {
    return Deref(in, oref)->Get(in, *this, prop);
}

void ClassHost::SetProperty(Interp& in, const Value& oref, const std::string& prop, const Value& v) {
    Deref(in, oref)->Set(in, *this, prop, v);
}

Value ClassHost::Method(Interp& in, const Value& oref, const std::string& method, CallArgs& args, bool) {
    ObjectP o = Deref(in, oref);
    // What every object answers.
    if (method == "%ClassName") {
        std::string c = o->ClassName();
        // A true argument asks for the full name; otherwise "%Library.File" is answered as "File".
        if (IsTrue(Arg(args, 0)))
            return Value(c);
        std::size_t dot = c.rfind('.');
        return Value(dot == std::string::npos ? c : c.substr(dot + 1));
    }
    if (method == "%IsA") {
        std::string want = FullClassName(Arg(args, 0).s);
        return Value::Int(want == o->ClassName() ? 1 : 0);
    }
    if (method == "%Close") {
        // The job keeps its reference until it ends; the next %OpenId opens afresh.
        auto& named = Objects(in).named;
        // Clears each slot that holds this object. erase returns the following iterator, so the
        // loop steps by itself just when nothing was removed. byId is left alone, and an old
        // reference therefore still resolves.
        for (auto it = named.begin(); it != named.end();)
            it = it->second == o ? named.erase(it) : std::next(it);
        return StatusOk();
    }
    return o->Call(in, *this, method, args);
}

Value ClassHost::Function(Interp& in, const std::string& name, CallArgs& args) {
    Value a = Arg(args, 0);
    if (name == "ISOBJECT")
        return Value::Int(Find(in, a) ? 1 : 0);
    if (name == "ZOBJREF") {
        ObjectP o = Find(in, Value(OrefNumber(a.s) > 0 ? a.s : a.s + "@"));
        return o ? Ref(in, o) : Value{};
    }
    if (name == "CLASSNAME" || name == "ZOBJCLASS")
        return Value(Deref(in, a)->ClassName());
    // The number of arguments chooses between reading and writing: a third one makes the call an
    // assignment, which returns an empty value.
    if (name == "PROPERTY" || name == "ZOBJPROPERTY") {
        ObjectP o = Deref(in, a);
        if (args.size() > 2) {
            o->Set(in, *this, Arg(args, 1).s, Arg(args, 2));
            return Value{};
        }
        return o->Get(in, *this, Arg(args, 1).s);
    }
    if (name == "METHOD" || name == "ZOBJMETHOD") {
        // The first two arguments name the object and the method, and the remaining ones are
        // passed on. The min keeps the start iterator within the vector when fewer than two
        // arguments came.
        CallArgs rest(args.begin() + std::min<std::size_t>(2, args.size()), args.end());
        return Method(in, a, Arg(args, 1).s, rest, true);
    }
    if (name == "CLASSMETHOD" || name == "ZOBJCLASSMETHOD") {
        CallArgs rest(args.begin() + std::min<std::size_t>(2, args.size()), args.end());
        return ClassMethod(in, a.s, Arg(args, 1).s, rest, true);
    }
    Throw(kErrFunction, " *$" + name);
}

// ---- streams ----

void StreamObject::Refresh(bool again) {
    // Reads in between go on in the text loaded: loading is as long as the text.
    if (!changed && load && (again || !loaded_)) {
        // Reached just while changed is false, so text written by the program is not replaced by
        // the store's.
        loaded_ = true;
        text_ = load();
        // The text loaded again can be shorter than the one before, so the read position is pulled
        // back to its end.
        if (pos_ > text_.size())
            pos_ = text_.size();
    }
}

const std::string& StreamObject::Text() {
    Refresh();
    return text_;
}

Value StreamObject::Get(Interp& in, ClassHost& host, const std::string& prop) {
    // Size asks the store again while the stream is unchanged. AtEnd answers from the text already
    // loaded, the same one that Read and ReadLine go through.
    Refresh(prop == "Size");
    if (prop == "Size")
        return Value::Int(static_cast<long long>(text_.size()));
    if (prop == "AtEnd")
        return Value::Int(pos_ >= text_.size() ? 1 : 0);
    return Object::Get(in, host, prop);
}

Value StreamObject::Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) {
    if (method == "Rewind") {
        // Going back to the start also reloads an unchanged stream, so a new pass sees what the
        // store holds now.
        pos_ = 0;
        Refresh(true);
        return StatusOk();
    }
    if (method == "Read") {
        Refresh();
        // The first argument carries the length asked for and, on return, the length read. With 10
        // characters left, asking for 32 returns them and sets 10; the next call sets -1 and
        // returns an empty value. An argument left out asks for kMaxRead, which is also the upper
        // limit.
        long long want =
            args.empty() || !args[0].Present() ? static_cast<long long>(kMaxRead) : ToInt(args[0].Get());
        if (want > static_cast<long long>(kMaxRead))
            want = static_cast<long long>(kMaxRead);
        if (pos_ >= text_.size() || want <= 0) {
            if (!args.empty())
                args[0].Set(Value::Int(-1));
            return Value{};
        }
        std::string piece = text_.substr(pos_, static_cast<std::size_t>(want));
        pos_ += piece.size();
        if (!args.empty())
            args[0].Set(Value::Int(static_cast<long long>(piece.size())));
        return Value(piece);
    }
    if (method == "ReadLine") {
        Refresh();
        if (pos_ >= text_.size())
            return Value{};
        // "a\r\nb" gives "a" and then "b": the line feed is skipped, one carriage return before it
        // is dropped, and the last line needs no line end. An empty line and the end of the stream
        // both give an empty value, so a caller needs AtEnd to tell them apart.
        std::size_t nl = text_.find('\n', pos_);
        std::string line = text_.substr(pos_, nl == std::string::npos ? std::string::npos : nl - pos_);
        pos_ = nl == std::string::npos ? text_.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return Value(line);
    }
    if (method == "Write" || method == "WriteLine") {
        // The stored text must be in the buffer before changed is set. Refresh loads nothing
        // afterwards, and the stream would hold just the new part.
        Refresh();
        changed = true;
        text_ += Arg(args, 0).s;
        if (method == "WriteLine")
            text_ += "\r\n";
        return StatusOk();
    }
    if (method == "Clear") {
        // No load is needed first, as the old text is dropped anyway; changed then keeps the
        // store's text from coming back.
        text_.clear();
        pos_ = 0;
        changed = true;
        return StatusOk();
    }
    if (method == "MoveTo") {
        // A character position from 1; a position past the end leaves the stream at its end.
        Refresh();
        const long long n = ToInt(Arg(args, 0));
        const long long size = static_cast<long long>(text_.size());
        // With a text of 5 characters the positions 1 to 6 are accepted, 6 being the end. 0 moves
        // to the start and 9 to the end, and both return 0.
        pos_ = static_cast<std::size_t>(std::clamp(n, 1LL, size + 1) - 1);
        return Value::Int(n >= 1 && n <= size + 1 ? 1 : 0);
    }
    if (method == "MoveToEnd") {
        Refresh();
        pos_ = text_.size();
        return StatusOk();
    }
    if (method == "CopyFrom") {
        ObjectP src = host.Deref(in, Arg(args, 0));
        // Deref accepts an object of whatever class, so the type is tested here. The source's text
        // is appended whole, wherever its read position stands, and that position does not move.
        auto* s = dynamic_cast<StreamObject*>(src.get());
        if (!s)
            return StatusError(5001, "Not a stream");
        Refresh();
        text_ += s->Text();
        changed = true;
        return StatusOk();
    }
    if (method == "SizeGet")
        return Get(in, host, "Size");
    if (method == "%Save")
        return StatusOk(); // a stream of its own is saved as it is written
    return Object::Call(in, host, method, args);
}

// ---- lists ----

Value ListObject::Get(Interp& in, ClassHost& host, const std::string& prop) {
    if (prop == "Size")
        return Value::Int(static_cast<long long>(items.size()));
    return Object::Get(in, host, prop);
}

Value ListObject::Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) {
    // Signed, so that zero and negative positions fail the range tests below instead of turning
    // into huge indexes.
    long long n = static_cast<long long>(items.size());
    auto pos = [&](std::size_t i) { return ToInt(Arg(args, i)); };
    if (method == "Count")
        return Value::Int(n);
    if (method == "GetAt") {
        long long i = pos(0);
        return i >= 1 && i <= n ? items[static_cast<std::size_t>(i - 1)] : Value{};
    }
    if (method == "Insert") {
        items.push_back(Arg(args, 0));
        return StatusOk();
    }
    if (method == "InsertAt") {
        long long i = pos(1);
        // n + 1 is allowed here, unlike in SetAt: inserting there appends.
        if (i < 1 || i > n + 1)
            return StatusError(5001, "Position out of range");
        items.insert(items.begin() + (i - 1), Arg(args, 0));
        return StatusOk();
    }
    if (method == "SetAt") {
        long long i = pos(1);
        if (i < 1 || i > n)
            return StatusError(5001, "Position out of range");
        items[static_cast<std::size_t>(i - 1)] = Arg(args, 0);
        return StatusOk();
    }
    if (method == "RemoveAt") {
        long long i = pos(0);
        if (i < 1 || i > n)
            return Value{};
        // Copied out first, since erase destroys the element.
        Value v = items[static_cast<std::size_t>(i - 1)];
        items.erase(items.begin() + (i - 1));
        return v;
    }
    if (method == "Clear") {
        items.clear();
        return StatusOk();
    }
    // Positions are compared before stepping: a key at the largest integer has no next.
    if (method == "Next" || method == "Previous") {
        long long i = pos(0);
        if (i < 0 || (method == "Next" && i >= n))
            return Value{};
        // 0 stands for the place outside the list: with three items Next of 0 is 1 and Previous of
        // 0 is 3, while Next of 3 and Previous of 1 give an empty value.
        long long j = method == "Next" ? i + 1 : (i == 0 ? n : i - 1);
        if (j < 1 || j > n)
            return Value{};
        return Value::Int(j);
    }
    if (method == "GetNext") {
        long long i = ToInt(args.empty() ? Value{} : args[0].Get());
        // The argument is the caller's cursor. It moves to the position whose item is returned and
        // becomes empty past the end, where the loop of the caller can stop.
        long long j = i >= 0 && i < n ? i + 1 : 0;
        if (j < 1 || j > n) {
            if (!args.empty())
                args[0].Set(Value{});
            return Value{};
        }
        if (!args.empty())
            args[0].Set(Value::Int(j));
        return items[static_cast<std::size_t>(j - 1)];
    }
    if (method == "Find") {
        for (long long i = std::max(1LL, pos(1) + 1); i <= n; ++i)
            if (items[static_cast<std::size_t>(i - 1)].s == Arg(args, 0).s)
                return Value::Int(i);
        return Value{};
    }
    return Object::Call(in, host, method, args);
}

// ---- arrays ----

Value ArrayObject::Get(Interp& in, ClassHost& host, const std::string& prop) {
    return Object::Get(in, host, prop);
}

Value ArrayObject::Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) {
    // Refuses an empty key with the subscript error. Next, Previous and GetNext build their key
    // without this lambda, because they accept an empty one.
    auto key = [&](std::size_t i) {
        Value k = Arg(args, i);
        if (k.s.empty())
            Throw(kErrSubscript);
        return SubKey::From(k);
    };
    if (method == "Count")
        return Value::Int(static_cast<long long>(items.kids.size()));
    if (method == "GetAt") {
        // Uses find and not the index operator, which would create a node for an unknown key and
        // so change Count.
        auto it = items.kids.find(key(0));
        return it == items.kids.end() ? Value{} : it->second.v;
    }
    if (method == "IsDefined")
        return Value::Int(items.kids.count(key(0)) ? 1 : 0);
    if (method == "SetAt") {
        // The value is the first argument and the key the second. The index operator creates a
        // missing node, so the same call adds and replaces.
        Node& n = items.kids[key(1)];
        n.has = true;
        n.v = Arg(args, 0);
        return StatusOk();
    }
    if (method == "RemoveAt") {
        auto it = items.kids.find(key(0));
        if (it == items.kids.end())
            return Value{};
        Value v = it->second.v;
        items.kids.erase(it);
        return v;
    }
    if (method == "Clear") {
        items.kids.clear();
        return StatusOk();
    }
    if (method == "Next" || method == "Previous") {
        Path p{SubKey::From(Arg(args, 0))};
        std::string next = TreeOrder(items, p, method == "Next" ? 1 : -1);
        Value v(next);
        // A key that reads as a canonical number goes back as a number, not as a string; the empty
        // text at the end of the keys does not count as one.
        v.num = IsCanonicNumber(next) && !next.empty();
        return v;
    }
    if (method == "GetNext") {
        Path p{SubKey::From(args.empty() ? Value{} : args[0].Get())};
        // The cursor is written back before the end is tested, so the caller's variable becomes
        // empty once the keys run out.
        std::string next = TreeOrder(items, p, 1);
        if (!args.empty())
            args[0].Set(Value(next));
        if (next.empty())
            return Value{};
        return items.kids[SubKey::From(Value(next))].v;
    }
    return Object::Call(in, host, method, args);
}

void InstallObjectClasses(ClassHost& host) {
    for (const char* cls :
         {"%Library.GlobalCharacterStream", "%Library.GlobalBinaryStream", "%Stream.GlobalCharacter",
          "%Stream.GlobalBinary", "%Stream.TmpCharacter", "%Library.FileCharacterStream"}) {
        // The classes of a group share one C++ type and differ in this name alone. The lambda
        // keeps its own copy, and the name becomes the class part of the references, as in
        // "1@%Library.ListOfObjects".
        std::string name = cls;
        host.AddClassMethod(name, "%New", [name](Interp& in, ClassHost& h, CallArgs&) {
            return h.Ref(in, std::make_shared<StreamObject>(name));
        });
    }
    for (const char* cls : {"%Library.ListOfDataTypes", "%Library.ListOfObjects"}) {
        std::string name = cls;
        host.AddClassMethod(name, "%New", [name](Interp& in, ClassHost& h, CallArgs&) {
            return h.Ref(in, std::make_shared<ListObject>(name));
        });
    }
    for (const char* cls : {"%Library.ArrayOfDataTypes", "%Library.ArrayOfObjects"}) {
        std::string name = cls;
        host.AddClassMethod(name, "%New", [name](Interp& in, ClassHost& h, CallArgs&) {
            return h.Ref(in, std::make_shared<ArrayObject>(name));
        });
    }
    host.AddClassMethod("%SYSTEM.Status", "GetErrorText",
                        [](Interp&, ClassHost&, CallArgs& a) { return Value(StatusText(Arg(a, 0))); });
    host.AddClassMethod("%SYSTEM.Status", "IsOK", [](Interp&, ClassHost&, CallArgs& a) {
        return Value::Int(StatusIsOk(Arg(a, 0)) ? 1 : 0);
    });
    host.AddClassMethod("%SYSTEM.Status", "IsError", [](Interp&, ClassHost&, CallArgs& a) {
        return Value::Int(StatusIsOk(Arg(a, 0)) ? 0 : 1);
    });
    host.AddClassMethod("%SYSTEM.Status", "OK", [](Interp&, ClassHost&, CallArgs&) { return StatusOk(); });
    // A code left out becomes 5001.
    host.AddClassMethod("%SYSTEM.Status", "Error", [](Interp&, ClassHost&, CallArgs& a) {
        return StatusError(static_cast<int>(ToInt(Arg(a, 0, Value::Int(5001)))), Arg(a, 1).s);
    });
}

} // namespace fenrik::emu
