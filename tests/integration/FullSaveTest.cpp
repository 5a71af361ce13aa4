// The full save and the form-class save against the in-process emulator, over the real connection:
// a model with every field of every kind comes back from a fresh load; a class the server holds is
// written in place and what the model dropped is gone, deleted only after the class is saved; a
// rename leaves the new class whole and the old one gone, or, refused, the old one untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "classmodel/EveryKind.h"
#include "emulator/Emulator.h"
#include "integration/SameModel.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

using namespace fenrik;
using fenrik::test::ExpectSameModel;
using fenrik::test::TSave;

namespace {

// Passes every request on to the server and keeps the texts; can refuse a command of its choice.
class TRecording : public TServerRequests {
public:
    // Only a reference is kept, so the wrapped server must outlive this object.
    explicit TRecording(TServerRequests& server) : server_(server) {}

    // Texts in the order the requests were made, each starting with its kind, so a read and an
    // execute of the same name stay distinct. A refused request is in here too.
    std::vector<std::string> sent;
    // Called with the prefixed text, as in "exec s x=1"; left empty, it refuses nothing.
    std::function<bool(const std::string&)> refuse;

    std::string GetValue(const std::string& e) override {
        return Pass("get " + e, [&] { return server_.GetValue(e); });
    }
    std::string SetValue(const std::string& n, const std::string& v) override {
        return Pass("set " + n + "=" + v, [&] { return server_.SetValue(n, v); });
    }
    std::string Execute(const std::string& c) override {
        return Pass("exec " + c, [&] { return server_.Execute(c); });
    }
    std::string Kill(const std::string& n) override {
        return Pass("kill " + n, [&] { return server_.Kill(n); });
    }
    std::string ExecuteTerminal(const std::string& c) override {
        return Pass("terminal " + c, [&] { return server_.ExecuteTerminal(c); });
    }

private:
    // The text is kept before the refusal is decided, so a refused request leaves its trace
    // although it never reaches the server. The send is a callback so that nothing goes out until
    // both steps are done.
    std::string Pass(const std::string& text, const std::function<std::string()>& send) {
        sent.push_back(text);
        if (refuse && refuse(text))
            throw EMConnectError("<PROTECT>", 0);
        return send();
    }
    TServerRequests& server_;
};

class FullSave : public ::testing::Test {
protected:
    // An empty seed gives a namespace without classes of its own; "demo" brings User.Person and
    // User.DemoForm. The emulator has to be started before its port is read, and the connection
    // becomes active last, once host, port and namespace are set.
    void Start(const std::string& seed) {
        test::EnsureCoreApplication();
        emu::EmulatorOptions o;
        o.seed = seed;
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(server->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(20000);
        cc.SetActive(true);
    }

    // Every call fills a new object straight from the server, so a comparison with it shows what
    // was stored and not what a model still holds in memory. HasDesign has to be set before the
    // load runs.
    std::unique_ptr<TCacheClass> Load(const std::string& name, bool hasDesign = false) {
        auto c = std::make_unique<TCacheClass>();
        c->SetClassName(name);
        c->HasDesign = hasDesign;
        classmodel::TClassServer(cc, *c).Load(false);
        return c;
    }

    // Goes through the plain connection, so it never appears in a recording. The name is put into
    // the literal as it is and must not hold a quote.
    bool Exists(const std::string& name) {
        return cc.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"" + name + "\")") == "1";
    }

    // Declared before the connection so that it is destroyed after it: members go in reverse
    // order, and the connection closes while the emulator still runs.
    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
};

// Searches from the end and turns the reverse position into a normal index. With five requests and
// the match at index 3, the reverse iterator is one step in, rend minus it is 4, and 4 - 1 gives
// 3. Without a match the result is -1.
std::ptrdiff_t LastPosition(const std::vector<std::string>& sent, const std::string& request) {
    auto it = std::find(sent.rbegin(), sent.rend(), request);
    return it == sent.rend() ? -1 : sent.rend() - it - 1;
}

} // namespace

TEST_F(FullSave, EveryFieldOfEveryKindComesBackFromAnEmptyNamespace) {
    Start("");
    TCacheClass c;
    test::FillEveryKind(c);
    c.Modified = true;
    ASSERT_TRUE(classmodel::TClassServer(cc, c).Save());
    // The comparison takes a second object loaded from the server; comparing the model with itself
    // would prove nothing about the save.
    ExpectSameModel(c, *Load("User.Every"), TSave::Full);
}

TEST_F(FullSave, AClassTheServerHoldsIsWrittenInPlaceAndWhatTheModelDroppedIsGone) {
    Start("demo");
    auto person = Load("User.Person");
    ASSERT_TRUE(person->FindQuery("Adults"));
    // Both storages are reached by position below, so their number is checked first.
    ASSERT_EQ(person->Storages.Count(), 2);
    TCacheClass& c = *person;
    c.Description = "A person, changed";
    c.SqlTableName = "People";
    // The quotes must survive being put into a string literal for the server and being read back.
    c.FindProperty("DOB")->Description = "Born \"on\"";
    c.FindProperty("Name")->Required = false;
    c.FindProperty("Name")->Parameters = {"MAXLEN=80"};
    c.FindMethod("Age")->Code = {" q 42"};
    c.FindMethod("Age")->Private = true;
    c.FindQuery("ByName")->SqlQuery = "SELECT ID FROM People";
    c.FindParameter("EXTENTSIZE")->Default = "500";
    c.FindIndex("NameIdx")->Unique = true;
    // The position is only trusted once the name has been checked; a seed with another order stops
    // the test here instead of changing the wrong storage.
    TStorageDefinition& def = c.Storages.GetItem(0);
    ASSERT_EQ(def.Name, "Default");
    def.DataLocation = "^People";
    TSQLMapDefinition& map = c.Storages.GetItem(1).GetSQLBinding()->Maps.GetItem(0);
    map.Global = "^People";
    // Dropped, renamed and added.
    c.DeleteProperty("Phone");
    c.DeleteQuery("Adults");
    // Comes after the edits of the code and the private flag, which still look the method up as
    // Age. For the server this is a new method Years and an old Age to be deleted.
    c.FindMethod("Age")->Name = "Years";
    TStorageDataValueDefinitions& values = def.DataDefinitions.GetItem(0).Values;
    // The data value that stores Phone goes together with the property, so the storage no longer
    // names a property that is gone. Deleting by position is right only while index 3 is Phone.
    ASSERT_EQ(values.GetItem(3).Value, "Phone");
    values.Delete(3);
    ASSERT_EQ(map.Subscripts.Count(), 2);
    map.Subscripts.Delete(1);
    TCacheIndex& added = c.AddIndex("DOBIdx");
    added.Properties = "DOB";
    added.Type = "bitmap";
    c.Modified = true;

    // Only the save runs through the recording. The loads before and after use the connection
    // directly, so the positions and counts below concern the save alone.
    TRecording recording(cc);
    ASSERT_TRUE(classmodel::TClassServer(recording, c).Save());
    auto reloaded = Load("User.Person");
    ExpectSameModel(c, *reloaded, TSave::Full);
    EXPECT_FALSE(reloaded->FindProperty("Phone"));
    EXPECT_FALSE(reloaded->FindMethod("Age"));

    const std::vector<std::string>& sent = recording.sent;
    EXPECT_EQ(
        std::count_if(sent.begin(), sent.end(),
                      [](const std::string& r) { return r.find("Delete^%apiOBJ") != std::string::npos; }),
        0);
    // The dot of User.Person appears as an "a" in the variable's name. The last such save is
    // taken, so a delete that ran between two saves of the class would still be caught.
    const std::ptrdiff_t saved = LastPosition(sent, "exec s CacheConnectSaving=CClassUseraPerson.%Save()");
    ASSERT_GE(saved, 0);
    EXPECT_EQ(sent[static_cast<std::size_t>(saved) + 1], "get CacheConnectSaving") << "the save is checked";
    int deletes = 0;
    // Each delete must stand after the last class save: if the save failed, whatever the model
    // dropped would still be on the server.
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (sent[i].find("%DeleteId(") != std::string::npos) {
            ++deletes;
            EXPECT_GT(static_cast<std::ptrdiff_t>(i), saved) << sent[i];
        }
    // One each for Phone, Adults, Age under its old name, the data value at index 3 and the
    // subscript at index 1, which makes five. More would mean that something the model still has
    // was deleted.
    EXPECT_EQ(deletes, 5) << "property, query, renamed method, data value, subscript";
}

TEST_F(FullSave, ARenameWritesTheNewClassWholeAndRefusedLeavesTheOldOneWhole) {
    Start("");
    TCacheClass a;
    test::FillEveryKind(a, "User.RenameA");
    ASSERT_TRUE(classmodel::TClassServer(cc, a).Save());

    auto model = Load("User.RenameA");
    // The model was loaded as RenameA and gets its new name only here, so this one save has to
    // write RenameB and remove RenameA.
    model->SetClassName("User.RenameB");
    ASSERT_TRUE(classmodel::TClassServer(cc, *model).Save());
    EXPECT_FALSE(Exists("User.RenameA"));
    auto b = Load("User.RenameB");
    ExpectSameModel(*model, *b, TSave::Full);

    // Renamed again, with the new class's save refused: the old class is untouched.
    auto before = Load("User.RenameB");
    // Two loads of the same class: this one is renamed and changed, while the one in before stays
    // as the picture of what the server held.
    auto renamed = Load("User.RenameB");
    TRecording refusing(cc);
    // Matches only the request that saves the new class. Everything sent ahead of it goes through,
    // so the save fails midway and not at its first request.
    refusing.refuse = [](const std::string& r) {
        return r.find("CClassUseraRenameC.%Save()") != std::string::npos;
    };
    renamed->SetClassName("User.RenameC");
    renamed->Modified = true;
    EXPECT_THROW(classmodel::TClassServer(refusing, *renamed).Save(), EMConnectError);
    // The flag must outlast the failed save, or the model would pass for stored and the change
    // could be lost without notice.
    EXPECT_TRUE(renamed->Modified);
    ASSERT_TRUE(Exists("User.RenameB"));
    ExpectSameModel(*before, *Load("User.RenameB"), TSave::Full);
}

// Every field that the class, property, method, parameter, query and storage pages edit, changed
// on a form class and on a persistent class and saved through the form-class save.
TEST_F(FullSave, TheFormClassSaveKeepsEveryFieldThePagesEdit) {
    Start("demo");
    using Edit = std::function<void(TCacheClass&)>;
    // The edits all run on the same object before a single save, so this also shows that changes
    // from different pages do not disturb each other. Their order matters where one relies on
    // another's result.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"class",
         [](TCacheClass& c) {
             c.Description = "Changed \"class\"";
             c.IncludeCode = "Inc1";
             c.IncludeGenerator = "Gen1";
             c.CompileAfter = "User.Other";
             c.Abstract = c.Final = c.System = c.Hidden = c.NoContext = c.Dynamic = c.ProcedureBlock = true;
             c.Language = "basic";
             c.Import = "User.Lib";
             c.SoapBodyUse = "encoded";
             c.SoapBindingStyle = "rpc";
             c.StorageStrategy = "Default";
             c.SqlTableName = "T";
             c.Owner = "_SYSTEM";
         }},
        {"property",
         [](TCacheClass& c) {
             // Takes whichever property comes first, so both classes need at least one.
             TCacheProperty& p = c.Properties[0];
             p.Type = "%Library.Integer";
             p.Collection = ckList;
             p.Description = "Changed \"property\"";
             p.InitialExpression = "3";
             p.Private = p.Calculated = p.Required = p.Final = p.MultiDimensional = p.Transient = true;
             p.Parameters = {"MAXVAL=9", "MINVAL=1"};
             p.SqlFieldName = "F1";
             p.SqlColumnNumber = "7";
             p.SqlComputeCode = " s {*}=1";
             p.SqlComputed = true;
             p.ReadOnly = true;
             p.ClientName = "PC";
         }},
        {"method",
         [](TCacheClass& c) {
             // A method of the user's: the design methods are the design's.
             TCacheMethod& m = *std::find_if(c.Methods.begin(), c.Methods.end(), [](const TCacheMethod& x) {
                 // The search result is dereferenced at once, so each class must hold at least one
                 // method without this prefix.
                 return !x.Name.starts_with("DesignDefinition");
             });
             m.FormalSpec = "x:%String";
             m.ReturnType = "%Library.String";
             m.Description = "Changed \"method\"";
             m.ClassMethod = m.ClassMethodItem = m.WebMethod = m.WebMethodItem = m.ClientMethod = true;
             m.Private = m.Final = m.SqlProc = m.SqlProcExt = true;
             m.Language = "basic";
             m.Code = {" q \"x\""};
             m.SqlName = "MSql";
             m.PublicList = "a";
         }},
        {"parameter",
         [](TCacheClass& c) {
             TCacheParameter& p = c.AddParameter("PAGED");
             p.Default = "1";
             p.Description = "Changed \"parameter\"";
             p.Type = "BOOLEAN";
             p.Flags = "ENUM";
             p.Constraint = "0,1";
             p.Final = true;
         }},
        {"query",
         [](TCacheClass& c) {
             TCacheQuery& q = c.AddQuery("Recent");
             q.Type = "%Library.SQLQuery";
             q.FormalSpec = "d:%Date";
             q.SqlQuery = "SELECT ID FROM T WHERE D > :d";
             q.SqlProc = q.SqlView = true;
             q.SqlViewName = "RecentView";
             q.SqlName = "RecentSql";
             q.Description = "Changed \"query\"";
             q.Parameters = {"ROWSPEC=ID:%Integer"};
         }},
        {"storage",
         [](TCacheClass& c) {
             // Works for a class with a storage and for one without: the first is reused,
             // otherwise one named Default is added, the same name the class edit gives as its
             // storage strategy.
             TStorageDefinition& s = c.Storages.Count() ? c.Storages.GetItem(0) : c.AddStorage("Default");
             s.Type = "%Library.CacheStorage";
             s.DataLocation = "^DataX";
             s.IdLocation = "^IdX";
             s.IndexLocation = "^IndexX";
             s.StreamLocation = "^StreamX";
             s.DefaultData = "XData";
             TStorageDataDefinition& d =
                 s.DataDefinitions.Count() ? s.DataDefinitions.GetItem(0) : s.DataDefinitions.Add();
             // A node that was already there keeps its name; only a freshly added one is named, to
             // match DefaultData.
             if (d.Name.empty())
                 d.Name = "XData";
             d.Structure = "subnode";
             d.Attribute = "Attr";
             s.State = "XState";
             // The class page's apply names every storage's class.
             c.SetClassName(c.Name);
         }},
    };
    for (const char* name : {"User.DemoForm", "User.Person"}) {
        // The conversion to a string makes this compare the text; two char pointers would be
        // compared by address.
        const bool form = std::string(name) == "User.DemoForm";
        auto c = Load(name, form);
        ASSERT_EQ(c->IsForm, form);
        for (const auto& [page, edit] : edits)
            edit(*c);
        c->Modified = true;
        ASSERT_TRUE(classmodel::TClassServer(cc, *c).SaveForm()) << name;
        auto reloaded = Load(name, form);
        ExpectSameModel(*c, *reloaded, TSave::FormClass);
        // The design is compared on its own, with the class name in the message because both
        // classes pass through this loop.
        EXPECT_EQ(reloaded->Design, c->Design) << name;
    }
}
