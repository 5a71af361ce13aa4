// The project export apart from its window: how Next and Back walk the pages, the file name
// rules, the summary, the pre- and post-export calls over the fake server, and what an XML
// export leaves on disk when it succeeds and when it fails.

#include "projects/ProjectExport.h"
#include "ExportFixture.h"
#include "platform/Errors.h"
#include "projects/Project.h"
#include "support/ScriptedDialogs.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Pages by index: only the item pages named are empty.
TExportPagesFilled AllBut(std::initializer_list<int> empty) {
    TExportPagesFilled filled;
    // Filling first means that a page missing from the list counts as having items. A row of the
    // table below therefore states just what is empty, and the rest of the wizard stays reachable.
    filled.fill(true);
    for (int page : empty)
        filled[static_cast<std::size_t>(page)] = false;
    return filled;
}

// The rows are written in page indices, while the functions under test work on positions in the
// wizard's order. A row fixes both neighbours of one page, so a rule that skips pages going
// forward but not going back shows up here.
TEST(ProjectExportSteps, NextAndBackSkipEmptyItemPagesAndTheWithoutDataJump) {
    struct Case {
        const char* what;
        TExportPagesFilled filled;
        int fromPage;
        bool withoutData;
        int nextPage, backPage;
    };
    // Classes and pictures stay filled. Next from the classes then has four empty pages to pass
    // before it stops at the pictures, and Back from the pictures must pass the same four.
    const TExportPagesFilled noLists = AllBut({epIncludes, epRoutines, epGlobals, epCSP});
    // Back on the welcome page stays there, as the first row shows. The without-data flag matters
    // at two pages: Next on the file page goes to the summary, and Back on the summary returns to
    // the file page, although the pages between are filled. On the classes page the same flag
    // changes nothing.
    const std::vector<Case> cases = {
        {"welcome leads to the file page", AllBut({}), epWelcome, false, epFile, epWelcome},
        {"the file page leads to the classes", AllBut({}), epFile, false, epClasses, epWelcome},
        {"classes lead to includes", AllBut({}), epClasses, false, epIncludes, epFile},
        {"CSP files lead to pictures", AllBut({}), epCSP, false, epPictures, epGlobals},
        {"pictures lead to the summary", AllBut({}), epPictures, false, epSummary, epCSP},
        {"the summary leads to the progress", AllBut({}), epSummary, false, epProgress, epPictures},
        {"without item lists classes lead to pictures", noLists, epClasses, false, epPictures, epFile},
        {"and pictures back to classes", noLists, epPictures, false, epSummary, epClasses},
        {"without pictures either, classes lead to the summary",
         AllBut({epIncludes, epRoutines, epGlobals, epCSP, epPictures}), epClasses, false, epSummary, epFile},
        {"and the summary back to classes", AllBut({epIncludes, epRoutines, epGlobals, epCSP, epPictures}),
         epSummary, false, epProgress, epClasses},
        {"without classes the file page leads to includes", AllBut({epClasses}), epFile, false, epIncludes,
         epWelcome},
        {"with nothing to choose the file page leads to the summary",
         AllBut({epClasses, epPictures, epIncludes, epRoutines, epGlobals, epCSP}), epFile, false, epSummary,
         epWelcome},
        {"without data the file page jumps to the summary", AllBut({}), epFile, true, epSummary, epWelcome},
        {"and the summary back to the file page", AllBut({}), epSummary, true, epProgress, epFile},
        {"without data ticked, other pages move as usual", AllBut({}), epClasses, true, epIncludes, epFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Page index and step number are separate numberings. The page is turned into a step
        // before the call, and kExportPageOrder turns the returned step back into a page, so the
        // expected values hold wherever a page stands in the order.
        const int step = ExportStepOfPage(c.fromPage);
        EXPECT_EQ(kExportPageOrder[NextExportStep(step, c.filled, c.withoutData)], c.nextPage);
        EXPECT_EQ(kExportPageOrder[BackExportStep(step, c.filled, c.withoutData)], c.backPage);
    }
}

// Two rules are checked on the same names: the format follows the last extension without regard to
// case, and ChangeFileExt replaces that same extension or appends one where there is none.
TEST(ProjectExportFiles, FormatsExtensionsAndTheDefaultName) {
    struct Case {
        std::string name;
        TExportFormat format;
        std::string asSpf;
    };
    // A dot counts only in the last path component: "/tmp/dir.x/p" has no extension, so ".spf" is
    // appended and the folder keeps its ".x". With two extensions the last one decides:
    // "p.xml.bak" is Unknown, and the change gives "p.xml.spf".
    const std::vector<Case> cases = {
        {"/tmp/p.spf", TExportFormat::SPF, "/tmp/p.spf"},
        {"/tmp/P.XML", TExportFormat::XML, "/tmp/P.spf"},
        {"/tmp/p.txt", TExportFormat::Unknown, "/tmp/p.spf"},
        {"/tmp/p", TExportFormat::Unknown, "/tmp/p.spf"},
        {"/tmp/dir.x/p", TExportFormat::Unknown, "/tmp/dir.x/p.spf"},
        {"/tmp/p.xml.bak", TExportFormat::Unknown, "/tmp/p.xml.spf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportFormatOfFile(c.name), c.format);
        EXPECT_EQ(ChangeFileExt(c.name, ".spf"), c.asSpf);
    }
    // The project name is code-page text; the file name is a local (UTF-8) path.
    EXPECT_EQ(ExportDefaultFileName("/home/u/", "\xCF\xF0", true), "/home/u/\xD0\x9F\xD1\x80.spf");
    // A folder without its closing slash gets one, the folder above that had one gets no second,
    // and an empty folder gives the bare file name with no leading slash. The flag picks ".spf"
    // when true and ".xml" when false.
    EXPECT_EQ(ExportDefaultFileName("/home/u", "Demo", false), "/home/u/Demo.xml");
    EXPECT_EQ(ExportDefaultFileName("", "Demo", false), "Demo.xml");
}

TEST(ProjectExportSummary, ListsEachNonEmptySelectionUnderItsHeading) {
    TExportSelection s;
    // Class entries have the form name=description, and the summary shows the part before the "=".
    // The second entry has an empty description and must still be listed as "User.B", without the
    // sign.
    s.Classes = {"User.A=about A", "User.B="};
    s.Globals = {"^G"};
    s.Pictures = {"a.bmp", "i.ico"};
    // The groups come out as classes, globals, images. A group with no entries leaves neither a
    // heading nor a blank line, and a group that is shown ends with a blank line, the last one
    // included.
    EXPECT_EQ(ExportSummaryLines("Demo", s),
              (std::vector<std::string>{"Project name: Demo", "", "Classes for export:", "\tUser.A",
                                        "\tUser.B", "", "Globals for export:", "\t^G", "",
                                        "Images for export:", "\ta.bmp", "\ti.ico", ""}));
    // An empty selection is no error: the project name and its blank line remain.
    EXPECT_EQ(ExportSummaryLines("Demo", {}), (std::vector<std::string>{"Project name: Demo", ""}));
}

// The extension is cut at the last dot, so "My.Pre.INT" calls the routine My.Pre. A quote in the
// project name is doubled because the name travels inside a string literal: a"b is sent as a""b.
// The flag chooses PreExport or PostExport.
TEST(ProjectExportPrePost, TheCallNeedsARoutineNameAndQuotesTheProjectName) {
    EXPECT_EQ(TProjectExporter::PrePostExpression("PP.MAC", "a\"b", false), "$$PreExport^PP(\"a\"\"b\")");
    EXPECT_EQ(TProjectExporter::PrePostExpression("My.Pre.INT", "P", true), "$$PostExport^My.Pre(\"P\")");
    // An empty expression means that there is nothing to call. It results from a name without an
    // extension, an empty name, and names holding a parenthesis, a caret or a space, which would
    // change the meaning of the call.
    for (const char* bad : {"PP", "PP(1).MAC", "X^Y.MAC", "", "A B.MAC"})
        EXPECT_EQ(TProjectExporter::PrePostExpression(bad, "P", false), "") << bad;
}

TEST(ProjectExportPrePost, CallsShowTheirAnswerOrErrorAndAMissingRoutineOnce) {
    struct Case {
        const char* what;
        std::string routine;
        bool inProject, onServer;
        std::string answer; // empty: the server refuses the call
        std::vector<std::string> results;
    };
    // In the first three rows both calls are made, yet one message is expected, not two. In the
    // last row the post-export call still follows although the pre-export call was refused, so one
    // failure does not stop the other call.
    const std::vector<Case> cases = {
        {"no routine named", "", false, false, "0", {"Pre-post routine is not specified."}},
        {"a routine not in the project", "PP.MAC", false, true, "0", {"Pre-post routine is not specified."}},
        {"a routine not on the server", "PP.MAC", true, false, "0", {"Pre-post routine is not specified."}},
        {"both calls answered",
         "PP.MAC",
         true,
         true,
         "0",
         {"Runing pre-export method...", "w $$PreExport^PP(\"Demo\")", "0", "",
          "Runing post-export method...", "w $$PostExport^PP(\"Demo\")", "0"}},
        {"a refused call",
         "PP.MAC",
         true,
         true,
         "",
         {"Runing pre-export method...", "w $$PreExport^PP(\"Demo\")",
          "Error while runing command.\r\nMessage:*", "", "Runing post-export method...",
          "w $$PostExport^PP(\"Demo\")", "Error while runing command.\r\nMessage:*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportHost host;
        TTarvelProject project("Demo", TProjectStorageMode::Global);
        project.PrePostRoutine = c.routine;
        if (c.inProject)
            project.FindOrAddRoutineItem("PP.MAC");
        // The existence check asks $d for the routine's source global, with the name cut to "PP".
        // An answer of 0 means no such node, which is how a row places the routine in the project
        // but not on the server.
        host.fake.Answer("$d(^rMAC(\"PP\"))", c.onServer ? "1" : "0");
        // The refused text is common to both call names, PreExport^PP and PostExport^PP, so one
        // setting covers both. The existence check does not contain it and is still answered.
        if (c.answer.empty())
            host.fake.refuse = "Export^PP";
        else
            for (const char* call : {"$$PreExport^PP(\"Demo\")", "$$PostExport^PP(\"Demo\")"})
                host.fake.Answer(call, c.answer);
        TProjectExporter exporter(host, project);
        // Both calls go through one exporter, pre before post, because Results gathers the lines
        // of both. Two exporters could not show that the missing routine is reported once.
        exporter.RunPrePostExport(false);
        exporter.RunPrePostExport(true);
        // A line ending in "*" stands for every line it begins (the server's error text follows).
        ASSERT_EQ(exporter.Results.size(), c.results.size());
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            const std::string& want = c.results[i];
            // The star is dropped and the rest must begin the actual line. The line must also
            // contain the server's own <PROTECT> code, so a general message without the cause
            // would not pass.
            if (want.ends_with("*"))
                EXPECT_TRUE(exporter.Results[i].starts_with(want.substr(0, want.size() - 1)) &&
                            exporter.Results[i].find("<PROTECT>") != std::string::npos)
                    << exporter.Results[i];
            else
                EXPECT_EQ(exporter.Results[i], want);
        }
        // "Export^" occurs in both calls and in neither of the existence checks, so its absence
        // from the transcript proves that no pre- or post-export code was sent.
        if (!c.inProject || !c.onServer) {
            EXPECT_EQ(host.fake.Transcript().find("Export^"), std::string::npos) << "a call was sent";
        }
    }
}

// A file that cannot be opened gives a text of its own instead of an empty string, so a missing
// file is not mistaken for an empty one when contents are compared.
std::string FileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
}

TEST(ProjectExportXml, WritesTheProjectAndReportsSuccessOnlyWhenEverythingWasWritten) {
    ScriptedDialogs dialogs;
    ExportHost host;
    // The class is registered but not loaded, so the export has to load it before writing. The
    // check on loads below relies on this.
    host.classList.Add("User.A", false);
    TTarvelProject project("Demo", TProjectStorageMode::Global);
    project.FindOrAddClassItem("User.A");
    // This class is in the project but not in the class list. The first export leaves it out
    // because it is not chosen, and the second chooses it to provoke the error.
    project.FindOrAddClassItem("User.Gone");
    project.FindOrAddImageItem("a.bmp").Stream = "BM";
    project.FindOrAddIconItem("i.ico").Stream = "IC";
    std::vector<std::string> statuses;
    TProjectExporter exporter(host, project);
    // The callback holds a reference to statuses, which is declared before the exporter and so
    // outlives it.
    exporter.OnStatus = [&](const std::string& s) { statuses.push_back(s); };

    // The chosen class and both pictures, with data.
    const std::string good = host.Path("good.xml");
    // The selection is filled by position, classes first and pictures second. The single picture
    // list yields both an Image and an Icon element.
    ASSERT_TRUE(
        exporter.ExportXML(good, {{"User.A=about User.A"}, {"a.bmp", "i.ico"}, {}, {}, {}, {}}, true));
    const std::string text = FileText(good);
    EXPECT_NE(text.find("<Class name=\"User.A\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Image name=\"a.bmp\">"), std::string::npos);
    EXPECT_NE(text.find("<Icon name=\"i.ico\">"), std::string::npos);
    EXPECT_EQ(text.find("User.Gone"), std::string::npos) << "an item not chosen is not exported";
    EXPECT_EQ(host.classList.loads, std::vector<std::string>{"User.A"});
    EXPECT_EQ(statuses.back(), "Project was exported successfully!");
    EXPECT_EQ(exporter.Results, std::vector<std::string>{"Pre-post routine is not specified."});

    // A class the list does not hold ends the export: the old file stays as it was, no success.
    statuses.clear();
    try {
        exporter.ExportXML(good, {{"User.Gone="}, {}, {}, {}, {}, {}}, true);
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_NE(std::string(e.what()).find("Class 'User.Gone' not found!"), std::string::npos) << e.what();
    }
    // The failed export was aimed at the file that the first one wrote. Equal contents mean that
    // the target was not truncated or partly overwritten before the error arose.
    EXPECT_EQ(FileText(good), text);
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), "Project was exported successfully!") ==
                statuses.end());

    // Without data: the Project element and the pictures only.
    const std::string bare = host.Path("bare.xml");
    ASSERT_TRUE(exporter.ExportXML(bare, {{"User.A=x"}, {"a.bmp"}, {}, {}, {}, {}}, false));
    const std::string bareText = FileText(bare);
    EXPECT_NE(bareText.find("<Project"), std::string::npos);
    EXPECT_NE(bareText.find("<Image name=\"a.bmp\">"), std::string::npos);
    // The class was chosen, but the data flag is off. The space after the name keeps the search to
    // the Class tag itself, so a longer tag name that begins the same way would not match.
    EXPECT_EQ(bareText.find("<Class "), std::string::npos);
}

TEST(ProjectExportXml, NoAtTheUncompiledPrePostQuestionWritesNothingAndCallsNothing) {
    ScriptedDialogs dialogs;
    dialogs.answers = {TModalResult::mrNo};
    ExportHost host;
    TTarvelProject project("Demo", TProjectStorageMode::Global);
    project.PrePostRoutine = "PP.MAC";
    project.FindOrAddRoutineItem("PP.MAC");
    host.fake.Answer("$d(^rMAC(\"PP\"))", "1");
    // Source is present and object code is not: the routine passes the existence check above but
    // counts as not compiled, which is what raises the question.
    host.fake.Answer("$d(^rOBJ(\"PP\"))", "0");
    std::vector<std::string> statuses;
    TProjectExporter exporter(host, project);
    exporter.OnStatus = [&](const std::string& s) { statuses.push_back(s); };
    const std::string file = host.Path("never.xml");
    // Declining gives false, not an exception. The question has to come before the pre-export call
    // and before the file is created, as the checks below find neither a call nor a file.
    EXPECT_FALSE(exporter.ExportXML(file, {{}, {}, {}, {"PP.MAC"}, {}, {}}, true));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Pre-post routine \"PP.MAC\" is not compiled successfully.\r\nDo you "
                                     "wish to continue import process?");
    EXPECT_EQ(host.fake.Transcript().find("Export^"), std::string::npos) << "a call was sent";
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), "Project was exported successfully!") ==
                statuses.end());
}

} // namespace
