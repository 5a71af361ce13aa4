// The product family's server part: the BLOB labels and CallFunc in the listener's context, the
// class-query runner of %ZQORLS and the compiled query the program looks up before it.
//
// A BLOB is ^BLOB(n) = kind~chunks~compressed~created with its chunks ^BLOB(n,i) and the name
// index ^BLOB(kind,n). With compression on, the chunks always hold one zlib stream of the whole
// data, rewritten as chunks are added.

#include <zlib.h>

#include "emulator/Dictionary.h"
#include "emulator/ListCodec.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

constexpr char kBlob[] = "BLOB";
constexpr std::size_t kChunk = 2048;
// The most a BLOB holds: writes beyond it and inflating past it answer <STORE>.
constexpr std::size_t kMaxBlob = 64 << 20;
constexpr long long kMaxChunks = kMaxBlob / kChunk;

// The class queries the program runs, with the row specs their compiled queries report.
struct QuerySpec {
    const char* cls;
    const char* query;
    const char* rowSpec;
};
constexpr QuerySpec kQueries[] = {
    // The classes of the namespace.
    {"%Library.ClassDefinition", "ClassInfo",
     "Name:%String,Super:%String,Description:%String,TimeChanged:%String"},
    // The CSP applications and their server folders.
    {"%CSP.Apps", "CSPAppList", "AppUrl:%String,Path:%String"},
    // The files of one application's folder.
    {"%CSP.Apps", "CSPFileSet", "Name:%String,Size:%Integer"},
};

const QuerySpec* FindQuery(const std::string& cls, const std::string& query) {
    for (const QuerySpec& q : kQueries)
        if (cls == q.cls && query == q.query)
            return &q;
    return nullptr;
}

Path P(std::initializer_list<Value> keys) {
    Path p;
    for (const Value& k : keys)
        p.push_back(SubKey::From(k));
    return p;
}

std::string Piece(const std::string& s, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        start = s.find('~', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    std::size_t end = s.find('~', start);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The kind is the client's text: kept with "~" (and the escape itself) escaped, it cannot supply
// the fields after it, which the client reads by position.
std::string EscapeKind(const std::string& kind) {
    std::string out;
    for (char c : kind)
        out += c == '~' ? "%7E" : c == '%' ? "%25" : std::string(1, c);
    return out;
}

std::string UnescapeKind(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "%7E") == 0 || text.compare(i, 3, "%25") == 0) {
            out += text[i + 2] == 'E' ? '~' : '%';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Header {
    std::string kind;
    long long chunks = 0;
    bool compressed = false;
    std::string created;
    std::string Text() const {
        return EscapeKind(kind) + "~" + std::to_string(chunks) + "~" + (compressed ? "1" : "0") + "~" +
               created;
    }
};

bool ReadHeader(Interp& in, long long n, Header& h) {
    std::optional<Value> v = in.Rt().store.Get(in.Namespace(), kBlob, P({Value::Int(n)}));
    if (!v)
        return false;
    h.kind = UnescapeKind(Piece(v->s, 1));
    h.chunks = ToInt(Value(Piece(v->s, 2)));
    h.compressed = Piece(v->s, 3) == "1";
    h.created = Piece(v->s, 4);
    return true;
}

void WriteChunks(Interp& in, long long n, const std::string& data, Header& h) {
    if (data.size() > kMaxBlob)
        Throw(kErrStore);
    GlobalStore& store = in.Rt().store;
    // Every chunk goes, whatever a damaged header counts; the header stays.
    store.Kill(in.Namespace(), kBlob, P({Value::Int(n)}));
    h.chunks = 0;
    store.Set(in.Namespace(), kBlob, P({Value::Int(n)}), Value(h.Text()));
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        in.Tick();
        store.Set(in.Namespace(), kBlob, P({Value::Int(n), Value::Int(++h.chunks)}),
                  Value(data.substr(at, kChunk)));
    }
    store.Set(in.Namespace(), kBlob, P({Value::Int(n)}), Value(h.Text()));
}

std::string ReadChunks(Interp& in, long long n, const Header& h) {
    return in.Rt().store.Lines(in.Namespace(), kBlob, P({Value::Int(n)}), h.chunks, "", kMaxBlob);
}

std::string Deflate(const std::string& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) != Z_OK)
        Throw(kErrStore);
    out.resize(size);
    return out;
}

// A damaged stream is an error: appending to what could be read of it would store it shortened.
// So is one that inflates past what a BLOB holds.
std::string Inflate(Interp& in, const std::string& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Throw(kErrStore);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buf[16384];
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (out.size() > kMaxBlob) {
            inflateEnd(&z);
            Throw(kErrStore);
        }
        try {
            in.Tick();
        } catch (...) {
            inflateEnd(&z);
            throw;
        }
    } while (r == Z_OK);
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        Throw(kErrDatabase, " *damaged compressed BLOB");
    return out;
}

long long BlobNumber(const CallArgs& a) {
    long long n = ToInt(Arg(a, 0));
    if (n <= 0)
        Throw(kErrIllegalValue, " *" + Arg(a, 0).s);
    return n;
}

// A field of a "~"-joined row: the separator and line ends would split it.
std::string Field(std::string s) {
    for (char& c : s)
        if (c == '~' || c == '\r' || c == '\n')
            c = ' ';
    return s;
}

// The rows of a class query, each "~"-joined.
std::vector<std::string> QueryRows(Interp& in, const std::string& filesRoot, const std::string& cls,
                                   const std::string& query, const CallArgs& a) {
    std::vector<std::string> rows;
    if (cls == "%CSP.Apps" && query == "CSPAppList") {
        for (const CSPApplication& app : CSPApplications(filesRoot, in.Namespace()))
            rows.push_back(Field(app.address) + "~" + Field(app.folder));
        return rows;
    }
    if (cls == "%CSP.Apps" && query == "CSPFileSet") {
        for (const CSPFolderEntry& e : CSPFolderEntries(filesRoot, Arg(a, 2).s))
            if (!e.folder)
                rows.push_back(Field(e.name) + "~" + std::to_string(e.size));
        return rows;
    }
    if (cls == "%Library.ClassDefinition" && query == "ClassInfo") {
        GlobalStore& store = in.Rt().store;
        for (const std::string& name : ClassNames(store, in.Namespace())) {
            std::string ns = ClassNamespace(name, in.Namespace());
            in.Tick();
            rows.push_back(Field(name) + "~" + Field(ClassField(store, ns, name, "Super")) + "~" +
                           Field(ClassField(store, ns, name, "Description")) + "~" +
                           Field(ClassField(store, ns, name, "TimeChanged")));
        }
        return rows;
    }
    Throw(kErrMethodNotExist, " *" + query + "," + cls);
}

// %CompiledQuery as the program reads it: Name, ClassName, RowSpec, ContainId.
class CompiledQuery : public Object {
public:
    CompiledQuery(std::string cls, std::string name, std::string rowSpec)
        : cls_(std::move(cls)), name_(std::move(name)), rowSpec_(std::move(rowSpec)) {}
    std::string ClassName() const override { return "%Library.CompiledQuery"; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        if (prop == "Name")
            return Value(name_);
        if (prop == "ClassName" || prop == "parent")
            return Value(cls_);
        if (prop == "RowSpec")
            return Value(rowSpec_);
        if (prop == "ContainId")
            return Value::Int(0);
        return Object::Get(in, host, prop);
    }

private:
    std::string cls_, name_, rowSpec_;
};

} // namespace

std::optional<std::string> ReadNamedBlobData(Interp& in, const std::string& name) {
    const std::string n = in.Rt().store.Order(in.Namespace(), kBlob, P({Value(name), Value("")}), 1);
    Header h;
    if (n.empty() || !ReadHeader(in, ToInt(Value(n)), h))
        return std::nullopt;
    std::string data = ReadChunks(in, ToInt(Value(n)), h);
    return h.compressed && h.chunks ? Inflate(in, data) : data;
}

void WriteNamedBlobData(Interp& in, const std::string& name, const std::string& data) {
    GlobalStore& store = in.Rt().store;
    std::string n = store.Order(in.Namespace(), kBlob, P({Value(name), Value("")}), 1);
    Header h;
    if (n.empty() || !ReadHeader(in, ToInt(Value(n)), h)) {
        n = store.Increment(in.Namespace(), kBlob, {}, Value::Int(1)).s;
        h = Header{};
        h.kind = name;
        h.created = DictionaryStamp();
        store.Set(in.Namespace(), kBlob, P({Value(name), Value(n)}), Value(""));
    }
    h.compressed = false;
    WriteChunks(in, ToInt(Value(n)), data, h);
}

std::optional<std::string> ReadBlobData(Interp& in, long long n) {
    Header h;
    if (!ReadHeader(in, n, h))
        return std::nullopt;
    std::string data = ReadChunks(in, n, h);
    return h.compressed && h.chunks ? Inflate(in, data) : data;
}

bool WriteBlobData(Interp& in, long long n, const std::string& data) {
    Header h;
    if (!ReadHeader(in, n, h))
        return false;
    WriteChunks(in, n, h.compressed ? Deflate(data) : data, h);
    return true;
}

void DeleteNamedBlobs(Interp& in, const std::string& name) {
    GlobalStore& store = in.Rt().store;
    for (std::string n; !(n = store.Order(in.Namespace(), kBlob, P({Value(name), Value("")}), 1)).empty();) {
        store.Kill(in.Namespace(), kBlob, P({Value(name), Value(n)}));
        store.Kill(in.Namespace(), kBlob, P({Value(n)}));
    }
}

void InstallProductRoutines(Runtime& rt, ClassHost& host, const EmulatorOptions& options) {
    auto add = [&rt](const char* routine, const char* label, NativeLabel fn) {
        if (!rt.natives[routine].count(label))
            rt.AddNative(routine, label, std::move(fn));
    };
    const bool compress = options.compressBlobs;
    add(kListenerRoutine, "CreateBLOB", [compress](Interp& in, CallArgs& a) {
        std::string kind = Arg(a, 0).s;
        if (kind.empty())
            Throw(kErrSubscript);
        Value n = in.Rt().store.Increment(in.Namespace(), kBlob, {}, Value::Int(1));
        Header h;
        h.kind = kind;
        h.compressed = compress;
        h.created = DictionaryStamp();
        in.Rt().store.Set(in.Namespace(), kBlob, P({n}), Value(h.Text()));
        in.Rt().store.Set(in.Namespace(), kBlob, P({Value(kind), n}), Value(""));
        return n;
    });
    add(kListenerRoutine, "ReadBLOBCompression", [](Interp& in, CallArgs& a) {
        Header h;
        if (!ReadHeader(in, BlobNumber(a), h))
            return Value::Int(0);
        return Value::Int(h.compressed ? 1 : 0);
    });
    add(kListenerRoutine, "DeleteBLOB", [](Interp& in, CallArgs& a) {
        long long n = BlobNumber(a);
        Header h;
        if (ReadHeader(in, n, h) && !h.kind.empty())
            in.Rt().store.Kill(in.Namespace(), kBlob, P({Value(h.kind), Value::Int(n)}));
        in.Rt().store.Kill(in.Namespace(), kBlob, P({Value::Int(n)}));
        return Value{};
    });
    add(kListenerRoutine, "ClearBLOB", [compress](Interp& in, CallArgs& a) {
        long long n = BlobNumber(a);
        Header h;
        if (!ReadHeader(in, n, h))
            Throw(kErrUndefined, " *^BLOB(" + std::to_string(n) + ")");
        // The client writes plain data; with compression on the emulator keeps it compressed.
        h.compressed = compress || IsTrue(Arg(a, 1));
        WriteChunks(in, n, {}, h);
        return Value{};
    });
    add(kListenerRoutine, "AddBLOBBlock", [](Interp& in, CallArgs& a) {
        long long n = BlobNumber(a);
        Header h;
        if (!ReadHeader(in, n, h))
            Throw(kErrUndefined, " *^BLOB(" + std::to_string(n) + ")");
        std::string chunk = Arg(a, 1).s;
        if (chunk.size() > kChunk)
            Throw(kErrMaxString);
        if (h.compressed) {
            std::string plain = h.chunks ? Inflate(in, ReadChunks(in, n, h)) : std::string{};
            if (plain.size() + chunk.size() > kMaxBlob)
                Throw(kErrStore);
            WriteChunks(in, n, Deflate(plain + chunk), h);
        } else {
            // A damaged count is no place to append to; a full BLOB takes no more.
            if (h.chunks < 0 || h.chunks >= kMaxChunks)
                Throw(kErrStore);
            in.Rt().store.Set(in.Namespace(), kBlob, P({Value::Int(n), Value::Int(++h.chunks)}),
                              Value(chunk));
            in.Rt().store.Set(in.Namespace(), kBlob, P({Value::Int(n)}), Value(h.Text()));
        }
        return Value{};
    });
    // $$CallFunc($na(MCode("X")),"X"): the node holds routine text whose label X is run.
    add(kListenerRoutine, "CallFunc", [](Interp& in, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        std::string label = Arg(a, 1).s;
        Value text = in.Evaluate(name);
        CallArgs none;
        return in.RunText("MCode", text.s, label, none);
    });
    const std::string filesRoot = options.filesRoot;
    add(kEventRoutine, "RunQuery", [filesRoot](Interp& in, CallArgs& a) {
        std::string cls = NormalizeClass(Arg(a, 0).s);
        std::vector<std::string> rows = QueryRows(in, filesRoot, cls, Arg(a, 1).s, a);
        if (ClientChannel* ch = in.Channel())
            for (const std::string& r : rows)
                ch->SendGroup(r);
        return Value{};
    });
    for (const char* cls : {"%Library.CompiledQuery", "%Dictionary.CompiledQuery"}) {
        host.AddClassMethod(cls, "%OpenId", [](Interp& in, ClassHost& h, CallArgs& a) {
            std::string id = Arg(a, 0).s;
            std::size_t dot = id.rfind('.');
            std::size_t bars = id.find("||");
            std::string c = bars != std::string::npos ? id.substr(0, bars)
                                                      : (dot == std::string::npos ? "" : id.substr(0, dot));
            std::string q = bars != std::string::npos ? id.substr(bars + 2)
                                                      : (dot == std::string::npos ? "" : id.substr(dot + 1));
            if (const QuerySpec* spec = FindQuery(NormalizeClass(c), q))
                return h.Ref(in, std::make_shared<CompiledQuery>(spec->cls, q, spec->rowSpec));
            return Value{};
        });
    }
    // The wrappers' persistent class: the job's object of a reference number, so the client's
    // string-list transfers reach a stream the form's code made. "" for no such object.
    host.AddClassMethod("%Library.TMPersistent", "GetObjOref", [](Interp& in, ClassHost& h, CallArgs& a) {
        return h.Ref(in, h.Find(in, Arg(a, 0)));
    });
}

} // namespace fenrik::emu
