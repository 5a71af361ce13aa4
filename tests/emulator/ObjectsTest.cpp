// Objects, the class dictionary, the system and product routines, on a seeded emulator over the
// wire: tables of requests with their answers, the dictionary round trip, locks across sessions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <zlib.h>

#include "emulator/Emulator.h"
#include "emulator/WireClient.h"

using namespace fenrik::emu;
using fenrik::test::WireClient;
using fenrik::test::WireFrame;

namespace {

// One row of a request table. Rows of one table run in order over one session, so variables set by
// an earlier row are there for later ones; moving or dropping a row can change the answers below
// it.
struct Step {
    const char* kind; // "x" execute, "r" evaluate, "w" set (arg "name=value")
    std::string arg;
    // For an "x" or "w" row an empty want is still compared exactly, so a step that comes back
    // with an error text fails the test.
    std::string want; // "r": the answer; "!<ERR>" an error prefix; "*" anything
};

// Gives each test its own emulator with the "demo" seed, its own directory for files and a
// logged-in session a. Changes a test makes to the seeded classes therefore do not reach the next
// test.
class Seeded : public ::testing::Test {
protected:
    // The options must be complete before the Emulator is built, and the port is asked for after
    // Start(). The ASSERT at the end is fatal, so googletest skips the test body when the login
    // fails, while TearDown still runs.
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's directory.
        root = std::filesystem::temp_directory_path() /
               ("fenrik-emu-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // FilesStayUnderTheirRoot writes csp/user/a.csp below this directory.
        std::filesystem::create_directories(root / "csp" / "user");
        EmulatorOptions o;
        o.seed = "demo";
        o.filesRoot = root.string();
        // compress is read here once, so a derived fixture has to set it before calling this
        // SetUp.
        o.compressBlobs = compress;
        emu = std::make_unique<Emulator>(o);
        emu->Start();
        a.Open(emu->Port());
        ASSERT_FALSE(a.Login().empty());
    }
    void TearDown() override {
        // The emulator goes first, so that it is no longer running when its file root is deleted.
        // The client a outlives it and is destroyed with the fixture.
        emu.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // leftover files do not fail a test.
        std::filesystem::remove_all(root, ec);
    }

    // Sends each step over c and compares the answer. The checks are EXPECTs, so a wrong answer is
    // reported with its request text and the remaining steps still run; one early failure can
    // bring several later ones with it.
    void Run(WireClient& c, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            std::string got;
            std::string kind = s.kind;
            if (kind == "w") {
                // The split is at the first '=', so the value may contain more of them:
                // MCode("Q1")=Q1()\n s ^Seen=1 gives the name MCode("Q1") and keeps ^Seen=1 in the
                // value. The arg must contain an '='; without one, eq + 1 wraps to 0 and the whole
                // arg is sent as both name and value.
                std::size_t eq = s.arg.find('=');
                got = c.Call("w", {s.arg.substr(0, eq), s.arg.substr(eq + 1)});
            } else {
                got = c.Call(kind, {s.arg});
            }
            // The request has already been sent at this point; "*" skips the comparison, not the
            // step.
            if (s.want == "*")
                continue;
            // The '!' belongs to the answer and is compared too. With "!<UNDEFINED>" the first 12
            // characters must match and whatever follows is ignored. An answer shorter than that
            // fails the comparison, since substr cuts at the end without throwing.
            if (!s.want.empty() && s.want[0] == '!')
                EXPECT_EQ(got.substr(0, s.want.size()), s.want) << s.arg;
            else
                EXPECT_EQ(got, s.want) << s.arg;
        }
    }

    bool compress = false;
    std::filesystem::path root;
    std::unique_ptr<Emulator> emu;
    WireClient a;
};

// The list answers "2b" because Count() is 2, GetAt(2) is "b" and GetAt(3), past the end, is
// empty. Array keys come back in collation order, numbers by value before strings, hence 2, 10, b
// and then an empty key, although they were inserted in a different form. DecomposeStatus returns
// the number of errors in err and their texts in err(1) onwards; the text with a line break has
// two $c(10) pieces but counts as one error.
TEST_F(Seeded, ObjectsStreamsListsArraysAndStatuses) {
    // A read returns at most 32000 characters and sets len to the number read: of 40000 the first
    // read gives 32000, the second 8000, and the third sets -1 with an empty string. "abc", CR,
    // LF, "def" is 8 characters, so MoveTo(5) stands on the LF and Read(3) gives LF, "d", "e".
    // MoveTo(9), one past the last character, answers 1 and is the end; MoveTo(20) answers 0 with
    // AtEnd still 1; MoveTo(0) also answers 0, yet the next read starts at "a".
    Run(a, {
               {"x", "s l=##class(%ListOfDataTypes).%New() d l.Insert(\"a\"),l.Insert(\"b\")", ""},
               {"r", "l.Count()_l.GetAt(2)_l.GetAt(3)", "2b"},
               {"r", "+l'=0", "1"},
               {"r", "$isobject(l)_$isobject(\"\")", "10"},
               {"r", "$zobjref(l)=l", "1"},
               {"r", "$zobjref(\"999@%Library.File\")", ""},
               {"r", "l.%ClassName(1)", "%Library.ListOfDataTypes"},
               {"x",
                "s r=##class(%ArrayOfDataTypes).%New() d "
                "r.SetAt(\"two\",2),r.SetAt(\"ten\",10),r.SetAt(\"k\",\"b\")",
                ""},
               {"r", "r.Next(\"\")_\",\"_r.Next(2)_\",\"_r.Next(10)_\",\"_r.Next(\"b\")", "2,10,b,"},
               {"x", "s s=##class(%GlobalCharacterStream).%New() d s.Write(x1),s.Write(x1)", "!<UNDEFINED>"},
               {"w", "x1=" + std::string(20000, 'y'), ""},
               {"x", "s s=##class(%GlobalCharacterStream).%New() d s.Write(x1),s.Write(x1),s.Rewind()", ""},
               {"r", "s.Size", "40000"},
               {"x", "s len=50000,p1=s.Read(.len)", ""},
               {"r", "len_\",\"_$l(p1)", "32000,32000"},
               {"x", "s len=50000,p2=s.Read(.len),len2=50000,p3=s.Read(.len2)", ""},
               {"r", "len_\",\"_$l(p2)_\",\"_len2_\",\"_$l(p3)", "8000,8000,-1,0"},
               // Positions count characters from 1.
               {"x", "s m=##class(%GlobalCharacterStream).%New() d m.Write(\"abc\"_$c(13,10)_\"def\")", ""},
               {"r", "m.MoveTo(5)_m.Read(3)_m.ReadLine()", "1\ndef"},
               {"r", "m.MoveTo(1)_m.Read(1)_m.MoveTo(8)_m.AtEnd_m.Read(1)", "1a10f"},
               {"r", "m.MoveTo(9)_m.AtEnd_m.MoveTo(20)_m.AtEnd_m.MoveTo(0)_m.Read(1)", "11010a"},
               {"r", "$system.Status.GetErrorText(1)", ""},
               {"r", "$System.Status.GetErrorText($system.Status.Error(5001,\"Bad\"))", "ERROR #5001: Bad"},
               {"r", "nosuch.Count()", "!<UNDEFINED>"},
               {"x", "s bad=\"5@%Library.File\"", ""},
               {"r", "bad.Count()", "!<INVALID OREF>"},
               {"r", "##class(No.Such).%New()", "!<CLASS DOES NOT EXIST>"},
               {"r", "l.NoSuchMethod()", "!<METHOD DOES NOT EXIST>"},
               {"x", "s sc=##class(%ClassDefinition).%OpenId(\"User.DemoForm\").%Save()", ""},
               {"x", "d DecomposeStatus^%occSystem($system.Status.Error(5002,\"One\"),.err)", ""},
               {"r", "err_\":\"_err(1)", "1:ERROR #5002: One"},
               // An error whose text breaks its line is still one error.
               {"x", "d DecomposeStatus^%occSystem($system.Status.Error(5002,\"A\"_$c(13,10)_\"B\"),.err)", ""},
               {"r", "err_\":\"_$l(err(1),$c(10))", "1:2"},
           });
}

// What the dictionary objects write comes back through the field lists, together with the nodes
// the form-class save sets directly between opening and saving the class.
TEST_F(Seeded, DictionaryRoundTripWithDirectNodes) {
    // Object t is opened before the direct node writes and saved twice after them, so a save must
    // not put back the member values from before. Method node 4 is read back as Description, node
    // 51 as WebMethod, and property node 31 as InitialExpression, where "5" replaces the "0" saved
    // earlier. Node 30 holds the number of code lines with the lines below it, so 30 and 30,2 join
    // to "2 q x". The stream size is 14: 8 characters, CR LF, then 4.
    Run(a,
        {
            {"r", "##class(%Dictionary.ClassDefinition).%ExistsId(\"App.Round\")", "0"},
            {"x", "s c=##class(%Dictionary.ClassDefinition).%New(\"App.Round\")", ""},
            {"x",
             "s c.Super=\"%Persistent\",c.Description=\"Round trip\",c.ClassType=\"persistent\","
             "c.Final=1,c.SqlTableName=\"RT\"",
             ""},
            {"x",
             "s m=##class(%Dictionary.MethodDefinition).%New() s m.Name=\"Calc\",m.ClassMethod=1,"
             "m.FormalSpec=\"a:%Integer\",m.ReturnType=\"%Integer\",m.Language=\"cache\" "
             "d m.Implementation.Write(\" s x=a*2\"_$c(13,10)_\" q x\") d c.Methods.Insert(m)",
             ""},
            {"x",
             "s p=##class(%Dictionary.PropertyDefinition).%New() s p.Name=\"Amount\",p.Type=\"%Integer\","
             "p.InitialExpression=\"0\",p.Required=1 d p.Parameters.SetAt(\"10\",\"MAXVAL\"),"
             "p.Parameters.SetAt(\"1\",\"MINVAL\"),c.Properties.Insert(p)",
             ""},
            {"x",
             "s st=##class(%Dictionary.StorageDefinition).%New() s st.Name=\"Default\","
             "st.DataLocation=\"^App.RoundD\" d c.Storages.Insert(st)",
             ""},
            {"x", "s sc=c.%Save()", ""},
            {"r", "sc", "1"},
            {"r", "$d(^oddDEF(\"App.Round\",\"TimeChanged\"))", "1"},
            // The nodes of the direct writes, then a save of an object opened before them.
            {"x", "s t=##class(%Dictionary.ClassDefinition).%OpenId(\"App.Round\") s t.Description=$h", ""},
            {"w", "ClassName=App.Round", ""},
            {"w", "MethodName=Calc", ""},
            {"x", " s ^oddDEF(ClassName,\"m\",MethodName,4)=  \"Doubles\" ", ""},
            {"x", " s ^oddDEF(ClassName,\"m\",MethodName,51)=1 ", ""},
            {"x", " s ^oddDEF(ClassName,\"a\",\"Amount\",31)=\"5\"", ""},
            {"x", "s sc=t.%Save() s t.Description=\"Round trip\" s sc=t.%Save()", ""},
            // Read back through the loader's field lists.
            {"x", "s v=##class(%Dictionary.ClassDefinition).%OpenId(\"App.Round\")", ""},
            {"r",
             "$lts($lb(v.Super,v.Description,v.Final,v.SqlTableName,v.Properties.Count(),v.Methods.Count(),"
             "v.Storages.Count(),v.ClassType,v.Name),\"|\")",
             "%Persistent|Round trip|1|RT|1|1|1|persistent|App.Round"},
            {"x", "s o=v.Methods.GetAt(1)", ""},
            {"r",
             "$lts($lb(o.Name,o.Description,o.ClassMethod,o.ReturnType,o.FormalSpec,o.WebMethod,o.Language),"
             "\"|\")",
             "Calc|Doubles|1|%Integer|a:%Integer|1|cache"},
            {"x", "s TempStream=o.Implementation.Size d o.Implementation.Rewind()", ""},
            {"r", "TempStream", "14"},
            {"r", "o.Implementation.Read(.TempStream)", " s x=a*2\r\n q x"},
            {"r", "^oddDEF(\"App.Round\",\"m\",\"Calc\",30)_^oddDEF(\"App.Round\",\"m\",\"Calc\",30,2)",
             "2 q x"},
            {"x", "s o=v.Properties.GetAt(1)", ""},
            {"r", "$lts($lb(o.Name,o.Type,o.InitialExpression,o.Required),\"|\")", "Amount|%Integer|5|1"},
            {"r",
             "v.Properties.GetAt(1).Parameters.Next(\"\")_\",\"_v.Properties.GetAt(1).Parameters.Next("
             "\"MAXVAL\")_\",\"_v.Properties.GetAt(1).Parameters.GetAt(\"MAXVAL\")",
             "MAXVAL,MINVAL,10"},
            {"r", "v.Storages.GetAt(1).DataLocation", "^App.RoundD"},
            {"r", "v.Storages.GetAt(1).SQLMaps.Count()", "0"},
            {"r", "v.NoSuchField", "!<PROPERTY DOES NOT EXIST>"},
            // The older front and the member classes by id.
            {"x", "s old=##class(%ClassDefinition).%OpenId(\"App.Round\")", ""},
            {"r", "old.Super_\"|\"_old.Description", "%Persistent|Round trip"},
            {"r", "##class(%Dictionary.MethodDefinition).%Exists($lb(\"App.Round||Calc\"))", "1"},
            {"r", "##class(%Dictionary.MethodDefinition).%Exists($lb(\"App.Round||None\"))", "0"},
            {"r", "##class(%Dictionary.ClassDefinition).%OpenId(\"No.Such\")", ""},
            // An open class is answered again; once closed, its unsaved changes are gone.
            {"r", "##class(%Dictionary.ClassDefinition).%OpenId(\"App.Round\")=v", "1"},
            {"x", "s v.Description=\"unsaved\" s sc=v.%Close()", ""},
            {"r", "##class(%Dictionary.ClassDefinition).%OpenId(\"App.Round\").Description", "Round trip"},
        });
}

// Item reads of an open class see what changes in the store between them; the class save's
// Storages.Clear() and SQLMaps.Clear() drop the old storages with every field and map, and the ones
// written anew stay.
TEST_F(Seeded, CollectionsOfAnOpenClassFollowTheStoreAndClearForTheSave) {
    // Properties are counted and ordered by name from the store at each read: B and D give "2D2"
    // with the two storages, and after adding C and killing B the same object c answers "2CD".
    // Storages.Clear() empties the "s" nodes at once, before c is saved. The new storage is named
    // by "App.S:Default"; its IdLocation must read back empty and its map count 0, because a
    // leftover ^Old or M1 would mean that the old storage had survived under the same name.
    Run(a, {
               {"x",
                "s ^oddDEF(\"App.S\",\"a\",\"B\")=\"\",^oddDEF(\"App.S\",\"a\",\"D\")=\"\","
                "^oddDEF(\"App.S\",\"s\",\"Default\",\"IdLocation\")=\"^Old\","
                "^oddDEF(\"App.S\",\"s\",\"Default\",\"SQLMaps\",\"M1\",\"Global\")=\"^M\","
                "^oddDEF(\"App.S\",\"s\",\"Other\",\"DataLocation\")=\"^O\"",
                ""},
               {"x", "s c=##class(%Dictionary.ClassDefinition).%OpenId(\"App.S\")", ""},
               {"r", "c.Properties.Count()_c.Properties.GetAt(2).Name_c.Storages.Count()", "2D2"},
               {"x", "s ^oddDEF(\"App.S\",\"a\",\"C\")=\"\" k ^oddDEF(\"App.S\",\"a\",\"B\")", ""},
               {"r", "c.Properties.Count()_c.Properties.GetAt(1).Name_c.Properties.GetAt(2).Name", "2CD"},
               {"r", "c.Storages.GetAt(1).SQLMaps.Count()", "1"},
               {"x", "d c.Storages.Clear()", ""},
               {"r", "c.Storages.Count()_$d(^oddDEF(\"App.S\",\"s\"))", "00"},
               {"x",
                "s s=##class(%Dictionary.StorageDefinition).%New(\"App.S:Default\"),s.DataLocation=\"^New\" "
                "d s.SQLMaps.Clear() s sc=s.%Save() d c.Storages.Insert(s) s sc=c.%Save()",
                ""},
               {"r", "sc", "1"},
               {"x", "s v=##class(%Dictionary.ClassDefinition).%OpenId(\"App.S\") s t=v.Storages.GetAt(1)", ""},
               {"r",
                "v.Storages.Count()_\"|\"_t.Name_\"|\"_t.DataLocation_\"|\"_t.IdLocation_\"|\"_t.SQLMaps.Count()",
                "1|Default|^New||0"},
           });
}

// Rows depend on each other here: User.DemoForm has no compiled class until the first Compile, and
// App.Orphan has to exist for its failed compile before Delete removes it. res is 0 after a clean
// compile and 1 after the failing ones.
TEST_F(Seeded, CompilerAndSystemRoutines) {
    // The direct write to User.Person gives method Age three lines, the third being w "open with
    // its quote left unclosed. In the list compile that class fails while User.DemoForm passes, so
    // res is 1 and User.Person has no compiled class afterwards. App.Orphan fails through its
    // superclass App.Missing, which no row creates.
    Run(a,
        {
            {"r", "$p($$GetVersion^%apiOBJ(),\" \",4)", "5.0.21.6408"},
            {"r",
             "$$CheckProtect^%qccServer(\"%Library.Persistent\")_$$CheckProtect^%qccServer(\"User.Person\")",
             "10"},
            {"r", "##class(%CompiledClass).%ExistsId(\"User.DemoForm\")", "0"},
            {"x", "d Compile^%apiOBJ(\"User.DemoForm\",\"cuk\",.res)", ""},
            {"r", "res", "0"},
            {"r", "##class(%CompiledClass).%ExistsId(\"User.DemoForm\")", "1"},
            {"x",
             "s ^oddDEF(\"User.Person\",\"m\",\"Age\",30)=3,^oddDEF(\"User.Person\",\"m\",\"Age\",30,3)="
             "\" w \"\"open\"",
             ""},
            {"x", "d CompileList^%apiOBJ(\"User.DemoForm,User.Person\",\"cuk\",.res)", ""},
            {"r", "res", "1"},
            {"r", "##class(%CompiledClass).%ExistsId(\"User.Person\")", "0"},
            {"x",
             "s c=##class(%ClassDefinition).%New(\"App.Orphan\") s c.Super=\"App.Missing\" s sc=c.%Save()",
             ""},
            {"x", "d Compile^%apiOBJ(\"App.Orphan\",\"cuk\",.res)", ""},
            {"r", "res", "1"},
            {"x",
             "s isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.DemoForm\",\"%Library."
             "TMFormClass\",.filtr)    k filtr",
             ""},
            {"r", "isForm", "1"},
            {"r", "##class(%TarvProject).IsExistEtalonClass(\"DemoForm\",\"%TMForm\",.f)", "1"},
            {"r", "##class(%TarvProject).IsExistEtalonClass(\"Person\",\"%Library.TMFormClass\",.f)", "0"},
            {"r", "##class(%TarvProject).IsExistEtalonClass(\"%TMCSPpage\",\"%CSP.Page\",.f)", "1"},
            {"r", "$l(##class(%RoutineMgr).TS(\"User.DemoForm.cls\"))", "19"},
            {"r", "##class(%RoutineMgr).TS(\"No.Such.cls\")", ""},
            {"r", "^%SYS(\"WebServer\",\"Port\")", "57772"},
            {"r", "$System.CSP.GetDefaultApp(\"USER\")", "/csp/user"},
            {"x", "d Delete^%apiOBJ(\"App.Orphan\")", ""},
            {"r", "$d(^oddDEF(\"App.Orphan\"))", "0"},
        });
    // The compiler's messages arrive as terminal output.
    a.SendRequest("t", {"d Compile^%apiOBJ(\"User.Person\",\"cuk\",.res)"});
    // The terminal text is taken off the connection before Reply() reads the rest of the answer;
    // in the other order the messages would not be there to check.
    std::string out = a.ReadToNul();
    EXPECT_NE(out.find("Compiling class User.Person"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: User.Person.cls(Age) line 3"), std::string::npos) << out;
    // Takes the end of the answer; the frames themselves are not checked.
    a.Reply();
}

// The second session cannot take the class's edit lock while the first holds it, and can after
// the first session's locks are removed from "%SYS".
TEST_F(Seeded, ClassLockAcrossSessions) {
    // A second session on the same emulator. The fixture's a stays connected for the whole test,
    // so the lock is freed by DeleteAllLocks and not by the end of its session.
    WireClient b(emu->Port());
    ASSERT_FALSE(b.Login().empty());
    // The job number of session a, pasted into the commands that b sends.
    std::string jobA = a.Eval("$j");
    // The timeout :0 makes the lock attempt return at once with $T set to 1 or 0, so a held lock
    // gives an answer instead of a wait.
    Run(a, {{"x", "Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T", ""}, {"r", "lockresult", "1"}});
    // SYS.Lock is found from "%SYS" and not from the namespace where b starts, which the <CLASS
    // DOES NOT EXIST> row pins down. The step that switches to "%SYS" also switches back to
    // "USER", so the last lock attempt names the same ^oddDEF node as the first.
    Run(b, {{"x", "Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T", ""},
            {"r", "lockresult", "0"},
            {"r", "##class(SYS.Lock).DeleteAllLocks(" + jobA + ")", "!<CLASS DOES NOT EXIST>"},
            {"x", "zn \"%SYS\" s sc=##class(SYS.Lock).DeleteAllLocks(" + jobA + ") zn \"USER\"", ""},
            {"x", "Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T", ""},
            {"r", "lockresult", "1"}});
}

// Relative names are taken from the file root. A name that climbs out of it with ".." and an
// absolute name outside it are refused with 0 from Open or Exists, not with an error.
TEST_F(Seeded, FilesStayUnderTheirRoot) {
    // The file holds "A", CR LF, "B", a zero character, "C", LF. The first read gives "A" without
    // its CR LF. In the second, $a of character 2 must be 0, which shows that the zero character
    // survived; a line cut short there would give -1. AtEnd is 1 after it because the read also
    // consumed the last LF.
    Run(a, {
               {"x", "s f=##class(%File).%New(\"csp/user/a.csp\")", ""},
               {"r", "f.Open(\"WN\")", "1"},
               {"r", "$System.Status.GetErrorText(f.Write(\"A\"_$c(13,10)_\"B\"_$c(0)_\"C\"_$c(10)))", ""},
               {"x", "d f.Close()", ""},
               {"x", "s g=##class(%File).%New(\"csp/user/a.csp\")", ""},
               {"r", "g.Exists(\"csp/user/a.csp\")", "1"},
               {"x", "d g.Open(\"R\")", ""},
               {"r", "g.Read(16000)", "A"},
               {"r", "g.AtEnd", "0"},
               {"r", "$a(g.Read(16000),2)", "0"},
               {"r", "g.AtEnd", "1"},
               {"x", "s h=##class(%File).%New(\"../outside.txt\")", ""},
               {"r", "h.Open(\"WN\")", "0"},
               {"r", "##class(%File).Exists(\"/etc/passwd\")", "0"},
               {"x", "s h=##class(%File).%New(\"/etc/passwd\")", ""},
               {"r", "h.Open(\"R\")", "0"},
               {"r", "##class(%TarvProject).GetFileNameByUrl(\"/csp/user/a.csp\")",
                (root / "csp/user/a.csp").string()},
           });
    // Looks at the disk itself, since the 0 from Open does not prove that no file was created
    // beside the root.
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "outside.txt"));
    // A read stops at 16,000 characters, or at a line end, which it takes.
    std::ofstream(root / "long.txt") << std::string(16005, 'z') << "\nend\n";
    // The temporary ofstream above is closed at the end of its statement, so the text is on file
    // before the emulator reads it. Of the 16005 z's the first read gives 16000 although 20000
    // were asked for. The second gives the other 5 and takes the line end; if it left that behind,
    // the third would be empty instead of "end".
    Run(a, {{"x", "s f=##class(%File).%New(\"long.txt\") d f.Open(\"R\")", ""},
            {"r", "$l(f.Read(20000))", "16000"},
            {"r", "f.Read(16000)", "zzzzz"},
            {"r", "f.Read(16000)", "end"},
            {"r", "f.AtEnd", "1"}});
}

// CreateBLOB answers the blob's number, which is also stored under the class name as
// ^BLOB(name,number). DeleteBLOB has to remove both places, hence "00" at the end.
TEST_F(Seeded, BlobLabels) {
    // The second "~" piece of ^BLOB(1) is the number of blocks and the blocks lie below it from 1,
    // so "2", ab"c and d join to the wanted text. The doubled quote is M's way of writing one
    // quote inside a string. In the lock row, the two spaces after the argumentless e are required
    // by the language, and the set runs when the lock was not obtained within 10 seconds.
    Run(a, {
               {"r", "$$CreateBLOB(\"User.DemoForm\")", "1"},
               {"r", "$o(^BLOB(\"User.DemoForm\",\"\"))", "1"},
               {"r", "$$ReadBLOBCompression(1)", "0"},
               {"x", "l +^BLOB(1):10 e  s LockResult(\"4242\")=-1", ""},
               {"x", "d ClearBLOB(1,0)", ""},
               {"x", "d AddBLOBBlock(1,\"ab\"\"c\")", ""},
               {"x", "d AddBLOBBlock(1,\"d\")", ""},
               {"r", "$p(^BLOB(1),\"~\",2)_^BLOB(1,1)_^BLOB(1,2)", "2ab\"cd"},
               {"x", "l -^BLOB(1)", ""},
               {"x", "d DeleteBLOB(1)", ""},
               {"r", "$d(^BLOB(1))_$d(^BLOB(\"User.DemoForm\",1))", "00"},
           });
}

// The same fixture with blob compression switched on. The flag has to be set before
// Seeded::SetUp(), which copies it into the options and starts the emulator.
class Compressed : public Seeded {
protected:
    void SetUp() override {
        compress = true;
        Seeded::SetUp();
    }
};

// Writes two blocks and reads the stored nodes back as raw bytes. No call finishes the blob, so
// the stream must already be complete after the last AddBLOBBlock; uncompress would not return
// Z_OK for a truncated one.
TEST_F(Compressed, NewBlobsHoldOneZlibStream) {
    std::string chunk(2048, 'q');
    Run(a, {{"r", "$$CreateBLOB(\"Pic\")", "1"},
            {"r", "$$ReadBLOBCompression(1)", "1"},
            {"x", "d ClearBLOB(1,0)", ""},
            {"x", "d AddBLOBBlock(1,\"" + chunk + "\")", ""},
            {"x", "d AddBLOBBlock(1,\"tail\")", ""}});
    // The number of stored nodes, which need not equal the two AddBLOBBlock calls, since
    // compressed output can be divided differently from the input.
    std::string n = a.Eval("$p(^BLOB(1),\"~\",2)");
    std::string data;
    // The nodes are pieces of one stream and cannot be inflated separately, so they are joined in
    // order from 1.
    for (int i = 1; i <= std::stoi(n); ++i)
        data += a.Eval("^BLOB(1," + std::to_string(i) + ")");
    // Room for more than the 2052 characters expected (2048 + 4), so output that is too long shows
    // up in the comparison instead of failing for lack of space.
    std::string out(4096, '\0');
    // Goes into uncompress as the capacity and comes back as the length actually written, which
    // the resize below relies on.
    uLongf size = out.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(data.data()), data.size()),
              Z_OK);
    out.resize(size);
    EXPECT_EQ(out, chunk + "tail");
}

// Each query row arrives as a frame of its own tagged <GO ON>, and a final <OK> frame closes the
// answer.
TEST_F(Seeded, ClassQueryRowsAndCallFunc) {
    a.SendRequest("fl", {" $$RunQuery^%ZQORLS(\"%ClassDefinition\",\"ClassInfo\")"});
    std::vector<WireFrame> frames = a.Reply();
    bool demo = false;
    // rfind with position 0 is a prefix test: the row must start with the class name and its
    // superclass. The trailing "~" keeps a longer superclass name from matching. Other rows, in
    // whatever order, are passed over.
    for (const WireFrame& f : frames)
        if (f.tag == "<GO ON>" && f.data.rfind("User.DemoForm~%Library.TMFormClass~", 0) == 0)
            demo = true;
    EXPECT_TRUE(demo);
    EXPECT_EQ(frames.back().tag, "<OK>");
    // MCode("Q1") holds the source of a function, with the label Q1() on its first line. $na
    // passes the variable's name, from which CallFunc runs the code: the answer 7 is the
    // function's q 7, and ^Seen shows that the line before it ran as well.
    Run(a, {{"w", "MCode(\"Q1\")=Q1()\n s ^Seen=1\n q 7", ""},
            {"r", "$$CallFunc($na(MCode(\"Q1\")),\"Q1\")", "7"},
            {"r", "^Seen", "1"},
            {"x", "s q=##class(%CompiledQuery).%OpenId(\"%Library.ClassDefinition.ClassInfo\")", ""},
            {"r", "$p(q.RowSpec,\",\")", "Name:%String"}});
}

// How fast it starts is bench/emulator_requests' BM_StartWithDemoSeed; a bound here fails under load.
TEST(SeededStart, DemoStartsAndAnswersTheConnect) {
    // Built without the fixture, so no file root is set; the requests here touch no files.
    EmulatorOptions o;
    o.seed = "demo";
    Emulator emu(o);
    emu.Start();
    WireClient c(emu.Port());
    EXPECT_FALSE(c.Login().empty());
    // The first request after the login already finds the seeded class; nothing in between waits
    // for the seed to load.
    EXPECT_EQ(c.Eval("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.DemoForm\")"), "1");
    EXPECT_EQ(c.Eval("##class(%Dictionary.ClassDefinition).%OpenId(\"User.Person\").Super"),
              "%Library.Persistent");
}

} // namespace

namespace {

// Seeds fill an empty store only: a class changed and kept in the journal survives a restart.
TEST(SeededStart, SeedsLeaveKeptClassesAlone) {
    std::string data =
        (std::filesystem::temp_directory_path() / ("fenrik-seed-journal-" + std::to_string(::getpid())))
            .string();
    // A file left by an earlier process with the same id would be replayed as kept data, and the
    // first start would then not be on an empty store. Removing a file that does not exist is not
    // an error.
    std::filesystem::remove(data);
    EmulatorOptions o;
    o.seed = "demo";
    o.dataFile = data;
    {
        // The block ends the first emulator before the second opens the same data file. Within it
        // c is declared after emu and so is destroyed before it.
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        ASSERT_FALSE(c.Login().empty());
        // One set and one kill, as both kinds of change have to be kept. Node 4 of the class is
        // what reads back as Description after the restart.
        EXPECT_EQ(c.Exec("s ^oddDEF(\"User.DemoForm\",4)=\"Mine\" k "
                         "^oddDEF(\"User.DemoForm\",\"m\",\"Button1Click\")"),
                  "");
    }
    {
        // The same options, with the seed still named, so this start has a seed to apply and must
        // leave it out for the kept store.
        Emulator emu(o);
        emu.Start();
        WireClient c(emu.Port());
        ASSERT_FALSE(c.Login().empty());
        EXPECT_EQ(c.Eval("##class(%Dictionary.ClassDefinition).%OpenId(\"User.DemoForm\").Description"),
                  "Mine");
        // Seeding again would bring the killed method back even if the changed description
        // survived.
        EXPECT_EQ(c.Eval("$d(^oddDEF(\"User.DemoForm\",\"m\",\"Button1Click\"))"), "0");
        // $d gives 10 for a node that has nodes below it but no value of its own, so the library
        // class in "%SYS" is present after the restart too.
        EXPECT_EQ(c.Eval("$d(^|\"%SYS\"|oddDEF(\"%Library.TMFormClass\"))"), "10");
    }
    // Done after both emulators are gone, so neither still uses the file.
    std::filesystem::remove(data);
}

} // namespace
