// Stored reports against the emulator: the list of a class's reports from the ^BLOB keys, the
// name tests of the rename and copy dialogs, and the report designer's Open and Save answers.

#include "designer/StoredReports.h"
#include "DemoConnection.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Passes requests on and keeps the expressions asked.
class Recording : public TServerRequests {
public:
    explicit Recording(TServerRequests& s) : s_(s) {}
    std::string GetValue(const std::string& e) override {
        // Kept before the request is passed on, so an expression is recorded even if the call
        // throws.
        asked.push_back(e);
        return s_.GetValue(e);
    }
    std::string SetValue(const std::string& n, const std::string& v) override { return s_.SetValue(n, v); }
    std::string Execute(const std::string& c) override { return s_.Execute(c); }
    std::string Kill(const std::string& n) override { return s_.Kill(n); }
    std::string ExecuteTerminal(const std::string& c) override { return s_.ExecuteTerminal(c); }
    // Expressions of GetValue in the order asked; the other requests pass through unrecorded.
    std::vector<std::string> asked;

private:
    TServerRequests& s_;
};

// Both calls write to one log, so a test compares their order as well as their number.
class Designer : public TReportDesigner {
public:
    void SetFormDesignModified() override { log.push_back("design modified"); }
    void StoreReportLayout() override { log.push_back("layout stored"); }
    std::vector<std::string> log;
};

// Plays the user of the reports dialog: the form is filled, the row numbered pick is clicked, and
// OK is pressed if there is such a choice.
class Dialogs : public TReportDialogs {
public:
    bool ExecuteReports(TReportsForm& form) override {
        form.FormShow();
        shown.push_back(form.ClassName + (form.Editable ? " editable" : " read-only"));
        form.lbReportsClick(pick);
        // With pick at -1 the && stops before btnOKClick, so the answer is false, as if the dialog
        // had been cancelled.
        return pick >= 0 && form.btnOKClick();
    }
    int pick = -1;
    std::vector<std::string> shown;
};

class StoredReportsTest : public ::testing::Test {
protected:
    // Two of the keys are near misses for User.F1: TRVReportX lacks the dot after TRVReport, and
    // User.F1A only begins with the same class name.
    void SetUp() override {
        for (const char* key : {"User.F1.TRVReport.A", "User.F1.TRVReport.B", "User.F1.TRVReportX",
                                "User.F1A.TRVReport.C", "User.F2.TRVReport.D"})
            cc.Execute(std::string("s ^BLOB(\"") + key + "\",1)=\"layout\"");
    }

    DemoConnection demo;
    // Refers into demo, so it must stay declared after it.
    TMConnect& cc = demo.cc;
};

TEST_F(StoredReportsTest, TheListHoldsTheClassesReportsAndTheWalkEndsAtTheFirstKeyPastThem) {
    Recording server(cc);
    EXPECT_EQ(StoredReportNames(server, "User.F1"), (std::vector<std::string>{"A", "B"}));
    std::vector<std::string> walk;
    for (const std::string& e : server.asked)
        if (e.starts_with("$o("))
            walk.push_back(e);
    // Two reports take three steps. The walk starts at the bare prefix, which sorts before every
    // name under it, and gets A, then B. The step from B gives User.F1.TRVReportX, since a dot
    // sorts before X; that key lacks the prefix and ends the walk, so the keys of User.F1A and
    // User.F2 are never asked for.
    EXPECT_EQ(walk, (std::vector<std::string>{"$o(^BLOB(\"User.F1.TRVReport.\"))",
                                              "$o(^BLOB(\"User.F1.TRVReport.A\"))",
                                              "$o(^BLOB(\"User.F1.TRVReport.B\"))"}));
    EXPECT_TRUE(StoredReportNames(cc, "User.Plain").empty());
    EXPECT_EQ(StoredReportNames(cc, "User.F2"), std::vector<std::string>{"D"});
    // A name with a quote reaches the server as a literal.
    EXPECT_TRUE(StoredReportNames(cc, "User.\"F1").empty());
}

TEST_F(StoredReportsTest, AKeyAnotherDocumentClaimsIsNotListedAsTheClassesReport) {
    // A project "User.F1" whose picture "TRVReport.B" is stored under the same name.
    cc.Execute("s ^TarvProject(\"User.F1\",\"Images\",\"TRVReport.B\")=\"\"");
    // The project's picture and the class's report B both make the key User.F1.TRVReport.B. The
    // key still exists in ^BLOB, but the project's entry takes it off the list; A has no such
    // entry and stays.
    EXPECT_EQ(StoredReportNames(cc, "User.F1"), std::vector<std::string>{"A"});
}

TEST_F(StoredReportsTest, NameClashesAreTestedWithTheClassPrefix) {
    // C is free in User.F1 although User.F1A has one, and A is free in User.F2 although User.F1
    // has one. An empty name is never taken, and A with a quote is a different name from A.
    const struct {
        const char* cls;
        const char* name;
        bool taken;
    } cases[] = {{"User.F1", "A", true},  {"User.F1", "C", false}, {"User.F1A", "C", true},
                 {"User.F2", "A", false}, {"User.F1", "", false},  {"User.F1", "A\"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.name);
        EXPECT_EQ(StoredReportExists(cc, c.cls, c.name), c.taken);
        // The empty name is left out because it is neither accepted nor reported as a clash:
        // RenameReportOK returns false for it, as tested after the loop.
        if (*c.name) {
            // Folds three outcomes into one number: 1 for accepted, 0 for refused quietly, -1 for
            // the error. A taken name must throw; returning false would give 0 and fail.
            EXPECT_EQ(c.taken ? -1 : 1, [&] {
                try {
                    return RenameReportOK(cc, c.cls, c.name) ? 1 : 0;
                } catch (const ETarvelUserError& e) {
                    EXPECT_STREQ(e.what(), "Report with the same name already exists!");
                    return -1;
                }
            }());
        }
    }
    EXPECT_FALSE(RenameReportOK(cc, "User.F1", ""));

    TReportCopyEntry entry{"A", "A"};
    // The callback accepts the name A unchanged, which is already stored, so the call throws and
    // the entry keeps its old NewName. Later a free name is taken over, and a callback returning
    // false leaves A2 in place.
    EXPECT_THROW(RenameCopyEntry(cc, "User.F1", entry, [](std::string& v) { return !v.empty(); }),
                 ETarvelUserError);
    EXPECT_EQ(entry.NewName, "A");
    RenameCopyEntry(cc, "User.F1", entry, [](std::string& v) {
        v = "A2";
        return true;
    });
    EXPECT_EQ(entry.NewName, "A2");
    RenameCopyEntry(cc, "User.F1", entry, [](std::string&) { return false; });
    EXPECT_EQ(entry.NewName, "A2");
}

TEST_F(StoredReportsTest, OpenChoosesAStoredReportAndSaveNamesAnUntitledOneFreely) {
    TReportsForm form(cc);
    Dialogs dialogs;
    std::string name = "keep";
    // Starts as true, so the false expected after the cancelled dialog has to come from the call.
    bool opened = true;
    frDesigner1LoadReport(form, dialogs, "User.F1", name, opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(name, "keep");
    // Row 1 of the list A, B is B.
    dialogs.pick = 1;
    frDesigner1LoadReport(form, dialogs, "User.F1", name, opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"User.F1 read-only", "User.F1 read-only"}));

    // Picking a stored name in the editable dialog is refused.
    form.Editable = true;
    form.FormShow();
    form.lbReportsClick(0);
    EXPECT_THROW(form.btnOKClick(), ETarvelUserError);
    form.ReportName = "New";
    EXPECT_TRUE(form.btnOKClick());

    cc.Execute("s ^BLOB(\"User.F1.TRVReport.Report7\",1)=\"layout\"");
    Designer designer;
    int draws = 0;
    // Counts its calls through draws, so a test can set which number comes next: 7 at count 0,
    // otherwise 12. Report7 was stored just above, which forces a second draw.
    const auto random = [&](int bound) {
        EXPECT_EQ(bound, 99999);
        return draws++ == 0 ? 7 : 12; // the first draw is taken
    };
    bool saved = false;
    name = "Untitled";
    // Untitled leads to Report7, which is taken, and then to Report12. The log holds the pair of
    // calls twice, once for the store before the naming and once for the store under the new name.
    frDesigner1SaveReport(form, designer, "User.F1", name, saved, false, random);
    EXPECT_TRUE(saved);
    EXPECT_EQ(name, "Report12");
    EXPECT_TRUE(form.Editable);
    EXPECT_EQ(designer.log, (std::vector<std::string>{"design modified", "layout stored", "design modified",
                                                      "layout stored"}));

    // A named report is only stored again.
    designer.log.clear();
    saved = false;
    frDesigner1SaveReport(form, designer, "User.F1", name, saved, false, random);
    // The flag stays false although the layout was stored: it reports a new name, not a store.
    EXPECT_FALSE(saved);
    EXPECT_EQ(name, "Report12");
    EXPECT_EQ(designer.log, (std::vector<std::string>{"design modified", "layout stored"}));

    // Save As names it anew without storing it first.
    designer.log.clear();
    // Skips the draw of 7, so the first number is 12. Report12 is still free, because Designer
    // only logs the store and writes nothing to ^BLOB.
    draws = 1;
    frDesigner1SaveReport(form, designer, "User.F1", name, saved, true, random);
    EXPECT_TRUE(saved);
    EXPECT_EQ(designer.log, (std::vector<std::string>{"design modified", "layout stored"}));
}

} // namespace
