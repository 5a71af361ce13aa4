// The emulator's server parts (the BLOB labels, the export routine, the project class, the system
// routines and classes, the class dictionary and the general-purpose objects) called with hostile
// arguments, over the seeded demo namespace: server errors are fine, crashes, hangs and other
// exceptions are not. A watchdog interrupts a request that runs long, as a client that gave up
// would; what does not notice it is a hang.
//
// An input is lines, one request each. "x text" executes and "r text" evaluates the text as it
// stands (the seeds hold the requests that once killed or hung the emulator); any other line's bytes
// pick a call from the grammar below: the first byte the call, each further byte one argument of it
// from the hostile values of its kind.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "emulator/Dictionary.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"
#include "fuzz/Watchdog.h"

using namespace fenrik::emu;

namespace {

// The calls; each `X is one argument: `N a number, `S a string, `O an object variable, `K a member
// collection, `F a member field, `L a project list's name.
const char* const kCalls[] = {
    // the BLOB labels in the listener's context
    "r $$CreateBLOB(`S)",
    "x s n=$$CreateBLOB(`S)",
    "x d AddBLOBBlock(`N,`S)",
    "x d ClearBLOB(`N,`N)",
    "x d DeleteBLOB(`N)",
    "r $$ReadBLOBCompression(`N)",
    "x s ^BLOB(`N)=`S",
    "x s ^BLOB(`N,`N)=`S",
    "x s ^BLOB(`N)=\"z~\"_`N_\"~1~x\" f i=1:1:$o(zbomb(\"\"),-1) s ^BLOB(`N,i)=zbomb(i)",
    "x s MCode(`S)=`S",
    "r $$CallFunc($na(MCode(`S)),`S)",
    // the export routine
    "r $$ExportToBLOB^%ZADOZAD(`N,`S)",
    "r $$ImportFromBLOB^%ZADOZAD(`N,`S)",
    "r $$ImportFromBLOB^%ZADOZAD(`N,`S,`S)",
    "r $$ListBLOB^%ZADOZAD(`N)",
    "x s a(`S)=`S,^a(`S)=`S",
    // the project class
    "x s `O=##class(%TarvProject).%New(`S)",
    "x d `O.Save()",
    "x d `O.Load()",
    "x d `O.SetPicturesList($lb(`S,`S))",
    "x d `O.SetIconsList($lb(`S))",
    "x s s=stream(`S) d s.Write(`S)",
    "x d `O.Set`LList(`S,`N)",
    "r `O.Get`LList(`N)",
    "x s `O.MainForm=`S,`O.Title=`S",
    "r ##class(%TarvProject).CheckExistsProject(`S)",
    "x d ##class(%TarvProject).Delete(`S)",
    "r ##class(%TarvProject).GetGlobalNodeAsBitString(`S)",
    "r ##class(%TarvProject).TS(`S)",
    "r ##class(%TarvProject).IsExistEtalonClass(`S,`S)",
    "r ##class(%TarvProject).GetCSPFiles(`S)_##class(%TarvProject).GetFileNameByUrl(`S)",
    // the system routines and classes
    "r ##class(%RoutineMgr).TS(`S)",
    "x s ^rMAC(`S,0)=`S",
    "x s ^ROUTINE(`S,0,0)=`N",
    "x s ^ROUTINE(`S,0,`N)=`S",
    "x d @(\"^\"_`S)",
    "x d Fetch^%GD(`S,0,0)",
    "x d GetDirNSP^%SYS.GD(`S,`S)",
    "x d GetDir^%GD(`S,`S)",
    "x zn `S",
    "r ##class(SYS.Lock).DeleteAllLocks(`N)",
    "r ##class(%Routine).LockRoutine(`S,`N)",
    "r ##class(%CSP.Routine).LockRoutine(`S,`N)",
    "x s `O=##class(%Routine).%New(`S)",
    "r `O.Compile()",
    "r $$Compile^%apiOBJ(`S,`S)",
    "r $$CompileList^%apiOBJ(`S_\",\"_`S,`S)",
    "r $$Delete^%apiOBJ(`S)",
    "r ##class(%File).Exists(`S)",
    "r ##class(%SYSTEM.Status).GetErrorText(`S)",
    // the class dictionary
    "x s `O=##class(%Dictionary.ClassDefinition).%OpenId(`S)",
    "x s `O=##class(%Dictionary.ClassDefinition).%New(`S)",
    "x s `O=##class(%ClassDefinition).%OpenId(`S)",
    "x s `O=##class(%Dictionary.PropertyDefinition).%New(`S)",
    "x s `O=##class(%Dictionary.MethodDefinition).%OpenId(`S)",
    "x s `O=##class(%Dictionary.StorageDefinition).%New(`S)",
    "x s `O=##class(%Dictionary.StorageSQLMapDefinition).%New(`S)",
    "r ##class(%Dictionary.PropertyDefinition).%ExistsId(`S)",
    "r ##class(%Dictionary.PropertyDefinition).%DeleteId(`S)",
    "r ##class(%Library.CompiledMethod).%OpenId(`S)",
    "r `O.`K.Count()",
    "x s `O=`O.`K.GetAt(`N)",
    "r `O.`K.Next(`N)",
    "x s k=`N,`O=`O.`K.GetNext(.k)",
    "x d `O.`K.Insert(`O)",
    "x d `O.`K.Clear()",
    "x d `O.`K.SetAt(`S,`S)",
    "r `O.`K.GetAt(`S)_`O.`K.IsDefined(`S)",
    "x s `O.`F=`S",
    "r `O.`F",
    "r `O.%Save()",
    "r `O.%Id()",
    "x s ^oddDEF(`S,\"m\",`S,30)=`N",
    "x s ^oddDEF(`S,\"m\",`S,30,`N)=`S",
    "x s ^oddDEF(`S,60)=`S,^oddDEF(`S,4)=`S",
    "r `O.Implementation.Size",
    "r `O.Implementation.Read(`N)",
    "x d `O.Implementation.Write(`S)",
    "r $$RunQuery^%ZQORLS(`S,`S)",
    "r ##class(%CompiledQuery).%OpenId(`S).RowSpec",
    // the general-purpose objects
    "x s `O=##class(%ListOfDataTypes).%New()",
    "x d `O.Insert(`S)",
    "r `O.Next(`N)_`O.Previous(`N)",
    "x s k=`N,v=`O.GetNext(.k)",
    "r `O.InsertAt(`S,`N)_`O.SetAt(`S,`N)_`O.RemoveAt(`N)_`O.Find(`S,`N)",
    "x s `O=##class(%ArrayOfDataTypes).%New()",
    "r `O.Next(`S)_`O.Previous(`S)",
    "x s `O=##class(%GlobalCharacterStream).%New()",
    "r `O.MoveTo(`N)_`O.Read(`N)_`O.ReadLine()",
};

// Numbers at the edges: zero, the largest integers, beyond them, fractions, no number.
const char* const kNumbers[] = {
    "0",
    "1",
    "2",
    "3",
    "-1",
    "77",
    "n",
    "9223372036854775807",
    "-9223372036854775808",
    "4294967297",
    "1E15",
    "1E18",
    "99999999999999999999",
    "1.5",
    "\"\"",
    "$j",
    "-0",
    "\"1E99\"",
};

// Texts as the calls take them: names, references, masks, stamps, separators and long texts.
const char* const kStrings[] = {
    "\"\"",
    "\"k\"",
    "\"k~9223372036854775807\"",
    "\"P~99999999999999\"",
    "\"~\"",
    "\"%\"",
    "\"%7E\"",
    "\"a b\"",
    "\"a\"",
    "\"a.b.c\"",
    "\"a..\"",
    "\"^a\"",
    "\"^a.b\"",
    "\"^a(1)\"",
    "\"^a(\"\"x\"\",2)\"",
    "\"^BLOB(1)\"",
    "\"lv\"",
    "\"a(1)\"",
    "\"User.Person\"",
    "\"User.DemoForm\"",
    "\"User.Q\"",
    "\"User.Person||Name\"",
    "\"User.Person||Default\"",
    "\"User.Person||Big\"",
    "\"User.Person:Default\"",
    "\"User.Person:Default:Map\"",
    "\"%Library.Persistent\"",
    "\"%Library.TMFormClass\"",
    "\"User.Person.cls\"",
    "\"HX.MAC\"",
    "\"HUGE\"",
    "\"HUGE.INT\"",
    "\"%ZEdit\"",
    "\"*\"",
    "\"?\"",
    "\"******************************b\"",
    "\"**a*?\"",
    "\"99999999999999999999,0\"",
    "\"47117,61\"",
    "\"-672046,0\"",
    "\"/csp/user\"",
    "\"USER\"",
    "\"%SYS\"",
    "\"NOPE\"",
    "\"%ClassDefinition\"",
    "\"ClassInfo\"",
    "\"%CSP.Apps\"",
    "\"Q1\"",
    "\"Q1() q 7\"",
    "$lb(1,\"a\")",
    "$c(0,1,255)",
    "$j(\"\",2048)",
    "$j(\"\",4097)",
    "$tr($j(\"\",30000),\" \",\"~\")",
    "$j(\"\",40000)",
    "zbomb(1)",
};

const char* const kObjects[] = {"o1", "o2", "o3"};
const char* const kCollections[] = {"Properties", "Methods", "Storages", "SQLMaps",    "Parameters",
                                    "Data",       "Indices", "Queries",  "Subscripts", "UDLTexts"};
const char* const kFields[] = {"Name",        "Type",   "Description", "Super",       "FormalSpec",
                               "ClassMethod", "Global", "Value",       "TimeChanged", "Implementation"};
const char* const kLists[] = {"Classes", "Routines", "Includes", "Globals", "CSP", "Auto"};

template <std::size_t N>
const char* Pick(const char* const (&table)[N], const std::string& bytes, std::size_t& at) {
    const unsigned char b = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
    ++at;
    return table[b % N];
}

// A request from a line of the grammar: its kind and text.
std::pair<char, std::string> FromGrammar(const std::string& line) {
    std::size_t at = 0;
    const std::string call = Pick(kCalls, line, at);
    std::string text;
    for (std::size_t i = 2; i < call.size(); ++i) {
        if (call[i] != '`' || i + 1 >= call.size()) {
            text += call[i];
            continue;
        }
        switch (call[++i]) {
        case 'N':
            text += Pick(kNumbers, line, at);
            break;
        case 'S':
            text += Pick(kStrings, line, at);
            break;
        case 'O':
            text += Pick(kObjects, line, at);
            break;
        case 'K':
            text += Pick(kCollections, line, at);
            break;
        case 'F':
            text += Pick(kFields, line, at);
            break;
        default:
            text += Pick(kLists, line, at);
            break;
        }
    }
    return {call[0], text};
}

// A zlib stream of zeros that inflates past what a BLOB holds, in BLOB chunks.
std::vector<std::string> BombChunks() {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string zeros(1 << 16, '\0'), out;
    char buf[1 << 16];
    for (std::size_t left = 80u << 20;;) {
        const std::size_t take = std::min(left, zeros.size());
        left -= take;
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(take);
        int r;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            r = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        if (r == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
    std::vector<std::string> chunks;
    for (std::size_t i = 0; i < out.size(); i += 2048)
        chunks.push_back(out.substr(i, 2048));
    return chunks;
}

// The seeded runtime, and its globals as seeded: every input starts from them.
struct Seeded {
    Runtime rt{{"USER"}};
    std::map<std::pair<std::string, std::string>, Node> globals;
    std::vector<std::string> bomb = BombChunks();

    Seeded() {
        EmulatorOptions o;
        o.seed = "demo";
        InstallServerParts(rt, o);
        // The wrapper classes of the palette are many and alike: one stays, so that restoring the
        // store after each input costs little.
        for (const std::string& cls : ClassNames(rt.store, kSysNamespace))
            if (cls.rfind("%Library.TM", 0) == 0 && cls != "%Library.TMFormClass" &&
                cls != "%Library.TMButton")
                for (const char* global : {kDictGlobal, kCompiledGlobal})
                    rt.store.Kill(kSysNamespace, global, {SubKey::From(Value(cls))});
        for (const std::string& ns : rt.store.Namespaces())
            for (const std::string& name : rt.store.GlobalNames(ns))
                if (ns == kSysNamespace || name[0] != '%')
                    globals[{ns, name}] = rt.store.Copy(ns, name, {});
        generation = rt.store.Generation();
    }
    unsigned long long generation = 0; // of the store as seeded
    void Reset() {
        if (rt.store.Generation() == generation)
            return;
        for (const std::string& ns : rt.store.Namespaces())
            for (const std::string& name : rt.store.GlobalNames(ns))
                rt.store.Kill(ns, name, {});
        for (const auto& [key, tree] : globals)
            rt.store.MergeIn(key.first, key.second, {}, tree);
        generation = rt.store.Generation();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Seeded* seeded = new Seeded;
    fenrik::test::Watchdog& dog = fenrik::test::Watchdog::Instance();
    {
        Interp in(seeded->rt, 1, "USER");
        // The chunks of the compressed BLOB that inflates past every bound, for the requests that name them.
        auto bomb = [&] {
            std::shared_ptr<Node> root = in.LocalRoot("zbomb", true);
            for (std::size_t i = 0; i < seeded->bomb.size(); ++i) {
                Node& chunk = root->kids[SubKey::From(Value::Int(static_cast<long long>(i + 1)))];
                chunk.has = true;
                chunk.v = Value(seeded->bomb[i]);
            }
        };
        const std::string input(reinterpret_cast<const char*>(data), size);
        dog.Arm(&in.Cancelled(), std::chrono::milliseconds(200));
        for (std::size_t start = 0; start < input.size() && !in.Halted();) {
            const std::size_t nl = std::min(input.find('\n', start), input.size());
            const std::string line = input.substr(start, nl - start);
            start = nl + 1;
            const bool raw = line.size() >= 2 && (line[0] == 'x' || line[0] == 'r') && line[1] == ' ';
            const auto [kind, text] =
                raw ? std::pair<char, std::string>{line[0], line.substr(2)} : FromGrammar(line);
            if (text.find("zbomb") != std::string::npos && !in.LocalRoot("zbomb", false))
                bomb();
            try {
                if (kind == 'x')
                    in.Execute(text);
                else
                    in.Evaluate(text);
            } catch (const ServerError&) {
            }
        }
        dog.Disarm();
    }
    seeded->Reset();
    return 0;
}
