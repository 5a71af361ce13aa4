// The CDL import over a scripted server and scripted dialogs: which classes of a file are brought
// in (the selection dialog, the overwrite answers carried across files), the defaults completed
// before the save, and the names normalised for the server's version.

#include "classeditor/CdlImport.h"
#include "../classmodel/Fixtures.h"
#include "ExplorerFixture.h"
#include "classeditor/ClassCommands.h"
#include "classmodel/CacheClass.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Stands in for the import's dialogs: the answers are set beforehand and each question is
// recorded, so a test can check both what was asked and what came of it.
class ScriptedImportWindow : public TCdlImportWindow {
public:
    bool SelectClasses(std::vector<std::string>& names) override {
        // Recorded before the unticked names are removed, so selections holds what the dialog
        // offered, not what was left ticked.
        selections.push_back(names);
        for (const std::string& name : untick)
            names.erase(std::remove(names.begin(), names.end(), name), names.end());
        return selectOk;
    }
    TModalResult OverwritePrompt(const std::string& message) override {
        prompts.push_back(message);
        // A question the test did not script gets Cancel, which stops the import, so a surprise
        // prompt never replaces a class.
        if (answers.empty())
            return TModalResult::mrCancel;
        const TModalResult r = answers.front();
        answers.pop_front();
        return r;
    }
    void ClearImportLog() override { log.clear(); }
    void AddImportLine(const std::string& line) override { log.push_back(line); }
    void ShowOutputWindow() override { ++outputShown; }

    bool selectOk = true;
    std::vector<std::string> untick;
    std::vector<std::vector<std::string>> selections;
    std::deque<TModalResult> answers;
    std::vector<std::string> prompts, log;
    int outputShown = 0;
};

// The CDL text of classes made by the test: each a name and a marker property, its description
// telling the file apart from the loaded class.
std::string Cdl(const std::vector<std::string>& names, const std::string& description = "from file",
                int major = 5) {
    TStringList lines;
    for (const std::string& name : names) {
        TCacheClass cls;
        // The version the class is exported under. The name test passes its case's version here,
        // so the file and the server agree on it.
        cls.ServerVersion = major;
        cls.ServerVersionEx = major;
        cls.SetClassName(name);
        cls.FullyLoaded = true;
        cls.Description = description;
        // Loaded() gives its class a property "Old" instead, so the file's class differs from the
        // loaded one in its members too.
        cls.AddProperty("Marker").Type = "%Library.String";
        cls.ExportCDL(lines);
    }
    std::string text;
    // Each line, the last one included, ends in CR LF.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class CdlImportTest : public ::testing::Test {
protected:
    CdlImportTest() {
        AnswerDictionaryWrites(server);
        // No class is on the server yet, so a save here starts from nothing.
        server.AnswerPattern(R"(%ExistsId)", "0");
        // The answer "1" lets a save pass; "0" makes it fail, as
        // AFailedSaveLeavesTheClassModifiedAndUnstamped in ClassCommandsTest shows.
        server.AnswerPattern(R"(^CacheConnectSaving$)", "1");
        host.server = &server;
        explorer.SetLifeCycle(&lifeCycle);
        importer.SetWindow(&window);
    }
    // Registers a class that is already in the list and the tree when the file arrives, which is
    // what brings up the overwrite prompt. Its description "loaded" tells it from the file's
    // class.
    TCacheClass& Loaded(const std::string& name) {
        TCacheClass& cls = AddLoadedClass(explorer, name, {"Old"});
        cls.Description = "loaded";
        explorer.RebuildClassNode(
            explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {}));
        return cls;
    }
    // "(none)" keeps a class that is not registered apart from one whose description is empty.
    std::string Description(const std::string& name) const {
        const TCacheClass* cls = explorer.FindRegisteredClass(name);
        return cls ? cls->Description : "(none)";
    }
    // The classes whose save reached the server, in order.
    std::vector<std::string> Saved() const { return lifeCycle.saved; }

    class SavingLifeCycle : public TDocumentLifeCycle {
    public:
        void DocumentSaved(const std::string& name, TDocumentType) override { saved.push_back(name); }
        // Answering false refuses the step: PostModify for the class named in heldByOther, and
        // PreSave while denySave is set. The PreSave name is recorded before the refusal, so
        // presaved also lists classes whose save was stopped.
        bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
            if (event == TDocumentEvent::PreSave)
                presaved.push_back(name);
            return !(event == TDocumentEvent::PostModify && name == heldByOther) &&
                   !(event == TDocumentEvent::PreSave && denySave);
        }
        std::vector<std::string> saved, presaved;
        bool denySave = false;
        std::string heldByOther;
    };

    ScriptedRequests server;
    ScriptedDialogs dialogs;
    FakeHost host;
    // Members are constructed in the order they are declared: explorer takes host, commands takes
    // both, and importer takes all three. Moving one above what it takes would hand it an object
    // that is not constructed yet.
    TClassExplorer explorer{host};
    SavingLifeCycle lifeCycle;
    TClassCommands commands{host, explorer};
    TCdlImport importer{host, explorer, commands};
    ScriptedImportWindow window;
};

TEST_F(CdlImportTest, TheSelectionDialogDecidesWhichClassesOfAFileComeIn) {
    struct Case {
        const char* what;
        std::vector<std::string> file;
        std::vector<std::string> untick;
        bool ok;
        std::vector<std::string> selection; // empty: no dialog shown
        std::vector<std::string> saved;
    } cases[] = {
        {"one class, no dialog", {"A.One"}, {}, true, {}, {"A.One"}},
        {"two classes, both ticked", {"A.One", "A.Two"}, {}, true, {"A.One", "A.Two"}, {"A.One", "A.Two"}},
        {"an unticked row stays out",
         {"A.One", "A.Two", "A.Three"},
         {"A.Two"},
         true,
         {"A.One", "A.Two", "A.Three"},
         {"A.One", "A.Three"}},
        {"Cancel imports none", {"A.One", "A.Two"}, {}, false, {"A.One", "A.Two"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the classes saved by the case before would still be registered, and
        // importing A.One again would ask about overwriting it.
        explorer.ClearClassModel();
        lifeCycle.saved.clear();
        window.selections.clear();
        window.untick = c.untick;
        window.selectOk = c.ok;
        int answer = oaNone;
        importer.ImportCDLText(Cdl(c.file), "classes.cdl", answer);
        // An empty selection means the dialog must not appear at all. Otherwise it must appear
        // exactly once and offer the whole file: with A.Two unticked, all three names are offered,
        // but only A.One and A.Three are saved.
        if (c.selection.empty())
            EXPECT_TRUE(window.selections.empty());
        else
            ASSERT_EQ(window.selections, std::vector<std::vector<std::string>>{c.selection});
        EXPECT_EQ(Saved(), c.saved);
        // Goes through every class of the file, so a class left out of the save must also be
        // missing from the list and the tree.
        for (const std::string& name : c.file) {
            const bool in = std::find(c.saved.begin(), c.saved.end(), name) != c.saved.end();
            TCacheClass* cls = explorer.FindRegisteredClass(name);
            EXPECT_EQ(cls != nullptr, in) << name;
            EXPECT_EQ(explorer.ClassNode(name) != nullptr, in) << name;
            if (cls) {
                EXPECT_TRUE(cls->FullyLoaded) << "the save removes what the file lacks";
                // The mark set for the import is cleared by the save.
                EXPECT_FALSE(cls->Modified);
            }
        }
        // Nothing was loaded before the import, so there was nothing to overwrite.
        EXPECT_TRUE(window.prompts.empty());
    }
    EXPECT_EQ(host.status, "Ready");
    // Counted over all cases: the gauge is hidden as often as it is shown, also where Cancel ended
    // the import early.
    EXPECT_EQ(host.progressShown, host.progressHidden);
}

// In the "No" case the first file asks about A.One (No) and A.Two (Yes). A plain Yes does not
// carry over, so the second file asks about A.Three (No): three prompts, only A.Two replaced, and
// oaNo as the last answer.
TEST_F(CdlImportTest, OverwriteAnswersCarryFromFileToFile) {
    struct Case {
        const char* what;
        std::vector<TModalResult> answers;
        int prompts;
        std::vector<std::string> fromFile; // classes whose description is the file's after both files
        int answerAfter;
    } cases[] = {
        {"Yes to All replaces every loaded class of this and the next file",
         {TModalResult::mrOk},
         1,
         {"A.One", "A.Two", "A.Three"},
         oaYesToAll},
        {"No keeps the loaded class; the next one is asked again",
         {TModalResult::mrNo, TModalResult::mrYes, TModalResult::mrNo},
         3,
         {"A.Two"},
         oaNo},
        {"Cancel stops this file and the next", {TModalResult::mrCancel}, 1, {}, oaCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        explorer.ClearClassModel();
        // Each class of both files is loaded first, so each one would need a prompt unless an
        // earlier answer covers it.
        for (const char* name : {"A.One", "A.Two", "A.Three"})
            Loaded(name);
        window.prompts.clear();
        window.answers.assign(c.answers.begin(), c.answers.end());
        // The import takes this variable by reference and leaves its last answer in it. Passing
        // the same one to both calls is what carries "Yes to All" into the second file.
        int answer = oaNone;
        importer.ImportCDLText(Cdl({"A.One", "A.Two"}), "first.cdl", answer);
        // After Cancel it is the caller that leaves out the remaining files, so A.Three keeps its
        // loaded description.
        if (answer != oaCancel)
            importer.ImportCDLText(Cdl({"A.Three"}), "second.cdl", answer);
        EXPECT_EQ(answer, c.answerAfter);
        EXPECT_EQ(static_cast<int>(window.prompts.size()), c.prompts);
        EXPECT_EQ(window.prompts.front(), "Class 'A.One' already exists. Overwrite it?");
        for (const char* name : {"A.One", "A.Two", "A.Three"}) {
            const bool replaced = std::find(c.fromFile.begin(), c.fromFile.end(), name) != c.fromFile.end();
            // A description is read as lines, each ending in CR LF.
            EXPECT_EQ(Description(name), replaced ? "from file\r\n" : "loaded") << name;
            // Replaced or kept, a class must still have its node in the tree.
            EXPECT_NE(explorer.ClassNode(name), nullptr) << name;
        }
    }
}

TEST_F(CdlImportTest, DefaultsAreCompletedBeforeTheSave) {
    TCacheClass cls;
    cls.SetClassName("A.Defaults");
    cls.FullyLoaded = true;
    cls.StorageStrategy = "Custom";
    // Emptied here so that the values checked below can only come from CompleteImportedClass.
    cls.SoapBindingStyle.clear();
    cls.SoapBodyUse.clear();
    // The three kinds of property: one without an initial expression gets the two-character
    // expression \"\", a calculated one stays without, and one that has an expression keeps it.
    cls.AddProperty("Plain");
    cls.AddProperty("Computed").Calculated = true;
    cls.AddProperty("Given").InitialExpression = "5";
    TCdlImport::CompleteImportedClass(cls);
    EXPECT_EQ(cls.StorageStrategy, "") << "no storage: no strategy";
    EXPECT_EQ(cls.SoapBindingStyle, "document");
    EXPECT_EQ(cls.SoapBodyUse, "literal");
    EXPECT_EQ(cls.FindProperty("Plain")->InitialExpression, "\"\"");
    EXPECT_EQ(cls.FindProperty("Computed")->InitialExpression, "");
    EXPECT_EQ(cls.FindProperty("Given")->InitialExpression, "5");
    cls.AddStorage("Default");
    // With one storage and no strategy, the strategy becomes "Default", the name of that storage.
    cls.StorageStrategy.clear();
    TCdlImport::CompleteImportedClass(cls);
    EXPECT_EQ(cls.StorageStrategy, "Default");
    cls.AddStorage("Other");
    cls.StorageStrategy = "Other";
    TCdlImport::CompleteImportedClass(cls);
    EXPECT_EQ(cls.StorageStrategy, "Other") << "several storages: as read";

    // Through the file and the save: what the server is told.
    int answer = oaNone;
    importer.ImportCDLText(Cdl({"A.Saved"}), "one.cdl", answer);
    EXPECT_NE(server.transcript.find("StorageStrategy=\"\""), std::string::npos);
    // Quotes are doubled inside a server string: the value is two quotes, doubled they are four,
    // and with the enclosing pair six are sent.
    EXPECT_NE(server.transcript.find("InitialExpression=\"\"\"\"\"\""), std::string::npos);
}

TEST_F(CdlImportTest, NamesAreNormalisedForTheServerVersion) {
    // At version 5 a name without a package gets "User."; at version 3 "User." is taken off; a
    // name that already has another package stays as it is.
    struct Case {
        int major;
        const char* inFile;
        const char* imported;
    } cases[] = {{5, "Thing", "User.Thing"}, {3, "User.Thing", "Thing"}, {5, "A.Thing", "A.Thing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFile);
        explorer.ClearClassModel();
        // The version is held by the host in two fields and by the class list in a third; all of
        // them must match the file for the case to mean one server.
        host.major = c.major;
        host.versionNumber = c.major;
        explorer.Classes().SetServerMajorVersion(c.major);
        // Stopped by the pre-save hook: the name is what is asked about, nothing is written.
        lifeCycle.denySave = true;
        int answer = oaNone;
        importer.ImportCDLText(Cdl({c.inFile}, "from file", c.major), "one.cdl", answer);
        // A refused pre-save leaves the imported class registered, unlike a refused PostModify,
        // which leaves nothing (see A.Held below).
        ASSERT_NE(explorer.FindRegisteredClass(c.imported), nullptr);
        // The stored name is compared as well, so a lookup that accepted another spelling could
        // not hide a name left unchanged.
        EXPECT_EQ(explorer.FindRegisteredClass(c.imported)->Name, c.imported);
        EXPECT_EQ(lifeCycle.presaved.back(), c.imported);
    }
}

TEST_F(CdlImportTest, FailuresEndTheImportAndTheFileNeedNotExist) {
    int answer = oaNone;
    // A text that cannot be read registers nothing; the error reaches the caller.
    EXPECT_THROW(importer.ImportCDLText("class A.Broken {\r\n#\r\n}\r\n", "bad.cdl", answer),
                 ETarvelUserError);
    EXPECT_EQ(explorer.Classes().Count(), 0);
    // The error must not leave the window busy: the status, the gauge and the host's wait count
    // are all checked after the throw.
    EXPECT_EQ(host.status, "Ready");
    EXPECT_EQ(host.progressShown, host.progressHidden);
    EXPECT_EQ(host.waits, 0);

    // A class another user edits is not written over.
    lifeCycle.heldByOther = "A.Held";
    importer.ImportCDLText(Cdl({"A.Held", "A.Free"}), "two.cdl", answer);
    // The refused class is skipped without ending the import: A.Free, which comes after it in the
    // file, is still saved.
    EXPECT_EQ(Saved(), std::vector<std::string>{"A.Free"});
    EXPECT_EQ(explorer.FindRegisteredClass("A.Held"), nullptr);

    // No file: nothing happens.
    const std::size_t sent = server.sent.size();
    importer.ImportCDLFile("/nonexistent/none.cdl", answer);
    // The same number of requests before and after shows that a missing file neither throws nor
    // reaches the server.
    EXPECT_EQ(server.sent.size(), sent);

    // A real file is read like its text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.cdl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(Cdl({"A.FromDisk"})));
    // Closed before the import opens the same path, so that the buffered bytes are on disk by
    // then.
    file.close();
    importer.ImportCDLFile(path.toStdString(), answer);
    EXPECT_EQ(Saved().back(), "A.FromDisk");
}

} // namespace
