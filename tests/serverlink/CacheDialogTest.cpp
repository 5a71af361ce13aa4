// The server file dialogs against a scripted server: the exact existence test each kind of
// document sends, typed names refused before anything is sent, and the filter checks.

#include "serverlink/CacheDialog.h"

#include "platform/Errors.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/CacheDialogNames.h"
#include "serverlink/DataSetServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace fenrik {
namespace {

using namespace fenrik::test;

class CacheDialogTest : public ::testing::Test {
protected:
    // The version decides which project class the address lookup names; this one gives
    // %Library.TarvProject, as the expected requests assume. Clearing the record keeps anything
    // sent so far out of the checks.
    void SetUp() override {
        fake.Answer("$$GetVersion^%apiOBJ()", "Cache for Linux 5.0.21 (Build 6408)");
        fake.server.ClearRecord();
    }
    // Lists the expressions of the r requests in the order received and leaves out other commands,
    // so the last entry is the last question asked.
    std::vector<std::string> Evaluated() const {
        std::vector<std::string> out;
        for (const auto& r : fake.server.ReceivedRequests())
            if (r.command == "r")
                out.push_back(r.args.at(0));
        return out;
    }

    ScriptedDialogs dialogs;
    DataSetServer fake;
};

// The extension picks the expression, whatever its case, and the answer is then judged by the rule
// for that kind. A routine exists only if the language returned matches its extension: for
// Calc.int the answer BAS means that the node holds a Basic routine, so the intermediate one does
// not exist.
TEST_F(CacheDialogTest, EachKindIsTestedByItsOwnExpressionAndAnswer) {
    struct Case {
        std::string name;
        std::string expression; // the test sent last; empty: nothing is sent
        std::string answer;
        bool exists;
    };
    // $D answers 10 for a node that has children but no value of its own. For a global that still
    // counts as existing, so ^Orders passes with 10, while the same answer for a CSP file does
    // not.
    const Case cases[] = {
        // The intermediate and the Basic routine of one name share a node: its language tells.
        {"Calc.INT", R"($S('$D(^ROUTINE("Calc")):"",$G(^ROUTINE("Calc","LANG"))=9:"BAS",1:"INT"))", "INT",
         true},
        {"Calc.int", R"($S('$D(^ROUTINE("Calc")):"",$G(^ROUTINE("Calc","LANG"))=9:"BAS",1:"INT"))", "BAS",
         false},
        {"Vb.BAS", R"($S('$D(^ROUTINE("Vb")):"",$G(^ROUTINE("Vb","LANG"))=9:"BAS",1:"INT"))", "BAS", true},
        {"Vb.BAS", R"($S('$D(^ROUTINE("Vb")):"",$G(^ROUTINE("Vb","LANG"))=9:"BAS",1:"INT"))", "", false},
        {"Defs.inc", R"($d(^rINC("Defs")))", "1", true},
        {"Alpha.MAC", R"($d(^rMAC("Alpha")))", "0", false},
        {"User.Person.cls", R"($D(^oddDEF("User.Person"))'=0)", "1", true},
        {"^Orders.glb", "$D(^Orders)", "10", true},
        // Without its "^" the name still means the global, never a local variable.
        {"Orders.GLB", "$D(^Orders)", "0", false},
        {"My \"best\" shop.prj", R"($D(^TarvProject("My ""best"" shop"))'=0)", "1", true},
        {"/csp/user/a.csp", R"(##class(%File).Exists("/srv/csp/user/a.csp"))", "1", true},
        // Only "1" means a CSP file exists.
        {"/csp/user/a.CSR", R"(##class(%File).Exists("/srv/csp/user/a.CSR"))", "10", false},
        {"notes.txt", "", "", false},
        {"Alpha", "", "", false},
    };
    for (const Case& c : cases) {
        fake.server.ClearRecord();
        // Registered for every case, though only the CSP names ask for it. Those take two steps:
        // the address /csp/user/a.csp is turned into /srv/csp/user/a.csp, and that path is then
        // tested.
        const std::string address = "##class(%Library.TarvProject).GetFileNameByUrl(\"" + c.name + "\")";
        fake.Answer(address, "/srv" + c.name);
        if (!c.expression.empty())
            fake.Answer(c.expression, c.answer);
        EXPECT_EQ(TCustomCacheDialog::ItemExists(fake.cc, c.name), c.exists) << c.name;
        const std::vector<std::string> sent = Evaluated();
        // A name with no extension or an unknown one is reported as missing without asking the
        // server.
        if (c.expression.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
        } else {
            ASSERT_FALSE(sent.empty()) << c.name;
            // Only the last expression is compared, because a CSP name sends its address lookup
            // first.
            EXPECT_EQ(sent.back(), c.expression) << c.name;
        }
    }
}

// The same check is reached in two ways: TypedNameProblem returns the message, and ItemExists
// throws it. Both must agree on the text, and the empty record proves that the check comes before
// the first request.
TEST_F(CacheDialogTest, TypedNamesThatDoNotFitTheirKindAreRefusedBeforeAnythingIsSent) {
    struct Case {
        std::string name;
        std::string message;
    };
    // Each kind has its own rules. A class name may have a percent sign only at its front and no
    // empty part between dots; a CSP address must start with a slash and contain neither a step up
    // nor a quote; a project name may not be empty or contain a line break.
    const Case cases[] = {
        {"A=1 k ^B.glb", "'A=1 k ^B.glb' is not a valid global name."},
        {"^A(1).glb", "'^A(1).glb' is not a valid global name."},
        {"A\")_$ZF(-1).MAC", "'A\")_$ZF(-1).MAC' is not a valid routine name."},
        {"1abc.INT", "'1abc.INT' is not a valid routine name."},
        {"User..Person.cls", "'User..Person.cls' is not a valid class name."},
        {"User.%Person.cls", "'User.%Person.cls' is not a valid class name."},
        {"/csp/user/../../etc/x.csp", "'/csp/user/../../etc/x.csp' is not a valid CSP address."},
        {"page.csp", "'page.csp' is not a valid CSP address."},
        {"/csp/user/a\"b.csr", "'/csp/user/a\"b.csr' is not a valid CSP address."},
        {"Shop\r\nk ^X.prj", "'Shop\r\nk ^X.prj' is not a valid project name."},
        {".prj", "'.prj' is not a valid project name."},
    };
    for (const Case& c : cases) {
        fake.server.ClearRecord();
        EXPECT_EQ(TypedNameProblem(c.name), c.message) << c.name;
        try {
            TCustomCacheDialog::ItemExists(fake.cc, c.name);
            // Without this a call that returns normally would pass unnoticed, since the check of
            // the message sits in the catch block.
            ADD_FAILURE() << c.name << " was not refused";
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_TRUE(fake.server.ReceivedRequests().empty()) << c.name;
    }
    // The counterparts that must pass: a leading percent sign, several dots, a space within an
    // address and quotes in a project name. A name of an unknown kind has no rule to break, so it
    // gives no message either.
    for (const char* fits :
         {"%Zen.MAC", "User.P.1.INT", "^%utility.glb", "Cache.Temp.GLB", "%Library.File.cls",
          "/csp/user/sub dir/page.csp", "Shop \"2\".prj", "notes.txt"})
        EXPECT_EQ(TypedNameProblem(fits), "") << fits;
}

// A filter is a list of descriptions and masks in turn, separated by bars. Several masks may share
// one entry, with or without spaces after the commas, and each needs an extension that the dialogs
// know. The message quotes the whole mask entry, so *.MAC,*.doc appears in full although only its
// second mask is wrong. A description with no mask after it is reported with an empty value.
TEST_F(CacheDialogTest, FilterValuesAreCheckedWhenTheWindowIsFilled) {
    struct Case {
        std::string filter;
        bool save;
        std::string message; // empty: accepted
    };
    const Case cases[] = {
        {"Macro routines (*.MAC)|*.MAC", false, ""},
        {"All routines (*.INT, *.MAC,  *.BAS)|*.INT, *.MAC,  *.BAS", false, ""},
        {"Pages|*.csp, *.CSR|Projects|*.prj|Globals|*.glb|Classes|*.cls|Include|*.inc", true, ""},
        {"All files (*.*)|*.*", false, "File Open dialog contains invalid filter value (*.*)"},
        {"Text|*.txt", true, "File Save dialog contains invalid filter value (*.txt)"},
        {"Routines|*.MAC|Mixed|*.MAC,*.doc", false,
         "File Open dialog contains invalid filter value (*.MAC,*.doc)"},
        {"Routines", false, "File Open dialog contains invalid filter value ()"},
    };
    for (const Case& c : cases) {
        TCacheOpenDialog open;
        TCacheSaveDialog save;
        // The cast gives both branches a common base type. The result is then a reference to one
        // of the two dialogs, not a copy.
        TCustomCacheDialog& dialog = c.save ? static_cast<TCustomCacheDialog&>(save) : open;
        dialog.CacheConnect = &fake.cc;
        dialog.Filter = c.filter;
        TCacheDialogModel model(dialog);
        try {
            model.Fill();
            // Reached only if Fill accepted the filter, so a case that expects a message fails
            // here.
            EXPECT_EQ(c.message, "") << c.filter;
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(e.what(), c.message) << c.filter;
        }
    }
}

// Masks typed later are checked apart from the filter, and here the message names only the
// extension at fault: *.MAC, A*.doc is refused with .doc.
TEST_F(CacheDialogTest, AMaskWithAnUnknownExtensionIsRefusedWithItsExtension) {
    TCacheOpenDialog open;
    open.CacheConnect = &fake.cc;
    open.Filter = "Macro routines|*.MAC";
    TCacheDialogModel model(open);
    // The filter itself is valid, so filling succeeds and a later exception can come only from
    // ListMasks.
    model.Fill();
    for (const auto& [masks, message] : std::vector<std::pair<std::string, std::string>>{
             {"*.txt", "Filter string contains invalid filter extension (.txt)"},
             {"*.MAC, A*.doc", "Filter string contains invalid filter extension (.doc)"},
             // No extension and no single-mask type to take one from.
             {"Alpha*", "Filter string contains invalid filter extension ()"},
         }) {
        try {
            model.ListMasks(masks);
            ADD_FAILURE() << masks;
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// Both slash and backslash separate parts, and a dot in an earlier part does not count:
// /csp/app.v2/page has no extension. The result keeps its dot and its case, and of several dots
// the last one decides, so User.P.1.INT gives .INT.
TEST(CacheDialogNames, ExtensionsFollowTheLastDotOfTheLastPart) {
    struct Case {
        const char* name;
        const char* ext;
    };
    for (const Case& c : std::vector<Case>{{"A.MAC", ".MAC"},
                                           {"User.P.1.INT", ".INT"},
                                           {"Alpha", ""},
                                           {"/csp/app.v2/page", ""},
                                           {"/csp/app.v2/page.csp", ".csp"},
                                           {"*.*", ".*"},
                                           {"C:\\srv.d\\x", ""}})
        EXPECT_EQ(NameExtension(c.name), c.ext) << c.name;
}

} // namespace
} // namespace fenrik
