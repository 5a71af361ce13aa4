// The project's storage on the server: golden transcripts of save and load in both modes over the
// fake server, the existence test and delete, and the edge cases of what is read and sent.

#include "projects/ProjectStorage.h"
#include "ProjectFixture.h"
#include "ProjectServer.h"
#include "platform/Errors.h"
#include "projects/ProjectImport.h"
#include "serverlink/ListCodec.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Each test gets a server and connection of its own. The projects made here hold a pointer to cc,
// so the Session has to outlive them; tests declare it first. Because fake is declared before cc,
// the connection is destroyed while the server behind it still exists.
struct Session {
    ProjectServer fake;
    TMConnect cc;
    Session() { fake.Connect(cc); }
    // The version defaults to 5, and tests of version-dependent rules pass their own. Connection
    // and version are both set before the project is handed out, so a caller can load or save at
    // once.
    std::unique_ptr<TTarvelProject> Project(const std::string& name, TProjectStorageMode mode,
                                            int version = 5) {
        auto p = std::make_unique<TTarvelProject>(name, mode);
        p->SetConnection(&cc);
        p->SetServerVersion(version);
        return p;
    }
};

// The text a stored project must carry in its top node: a list of exactly two elements, the marker
// TRVP and the project's own name. The format test below shows that a third element or another
// name makes the load refuse it.
std::string TopNode(const std::string& name) {
    return TCacheList::CreateFrom({std::string("TRVP"), name}).Text();
}

// What a class-mode load reads of the full project, in the order it asks.
void AnswerClassLoad(ProjectServer& f, const TTarvelProject& p) {
    // Answers are looked up by the exact text of the expression the client asks. Several answers
    // under one expression are handed out in the order they were added, and the last one then
    // repeats, so the order matters within an expression but not between two different ones.
    const std::string v = "ProjectTempOref.";
    f.Answer(v + "Name", p.Name);
    f.Answer(v + "Title", p.Title);
    f.Answer(v + "HelpFile", p.HelpFile);
    f.Answer(v + "Icon", p.Icon);
    f.Answer(v + "Locale", p.Locale);
    f.Answer(v + "MainForm", p.MainForm);
    f.Answer(v + "LogoImage", p.LogoImage);
    f.Answer(v + "LogoTime", std::to_string(p.LogoTime));
    f.Answer(v + "SingleInstance", p.RunSingleCopy ? "1" : "0");
    f.Answer(v + "PrePostRoutine", p.PrePostRoutine);
    f.Answer(v + "HookRoutine", p.HookRoutine);
    // The list texts the server class gives are the ones the client builds.
    TMConnect unused;
    // The storage takes a project it may change, hence the cast; only its list getters are called
    // here. Its connection is never opened, so the texts have to come from the project's items
    // alone.
    TProjectStorage lists(const_cast<TTarvelProject&>(p), unused);
    f.Answer(v + "GetClassesList()", lists.GetClassesList());
    f.Answer(v + "GetRoutinesList()", lists.GetRoutinesList());
    f.Answer(v + "GetIncludesList()", lists.GetIncludesList());
    f.Answer(v + "GetGlobalsList()", lists.GetGlobalsList());
    f.Answer(v + "GetCSPList()", lists.GetCSPList());
    f.Answer(v + "GetAutoList()", lists.GetAutoList());
    // Images, then icons, then the locales; each stream read in one piece.
    for (const std::string& key : {p.Images.GetItem(0).Name, std::string(), p.Icons.GetItem(0).Name,
                                   std::string(), p.StringTables.GetItem(0).Locale, std::string()})
        f.Answer("key", key);
    // The stream reader asks AtEnd before each read, so one picture needs a 0, one read and a 1.
    // For the image and the icon the queue becomes 0, 1, 0, 1. bufSize gives the full length, so
    // nothing of the piece is cut off.
    for (const auto* item : {&p.Images.GetItem(0), &p.Icons.GetItem(0)}) {
        f.Answer("stream.AtEnd", "0");
        f.Answer("stream.AtEnd", "1");
        f.Answer("stream.Read(.bufSize)", item->Stream);
        f.Answer("bufSize", std::to_string(item->Stream.size()));
    }
    // The names come through arrkey until an empty answer ends them, and the values through a
    // separate expression. The nth value belongs to the nth name, so both loops must go through
    // the lines in the same order.
    const auto& lines = p.StringTables.GetItem(0).Strings.Lines;
    for (const std::string& line : lines)
        f.Answer("arrkey", TNameValueList::NameOf(line));
    f.Answer("arrkey", "");
    for (const std::string& line : lines)
        f.Answer("arr.GetAt(arrkey)", TNameValueList::ValueOf(line));
}

} // namespace

// ---- golden transcripts ----

TEST(ProjectStorageGolden, GlobalModeSaveThenLoad) {
    // The load reads the nodes and BLOBs that the save left in the same fake server, so nothing is
    // scripted here. Modified is set by hand first, so that the check after the save proves that
    // saving clears it.
    Session s;
    auto saved = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*saved);
    saved->Modified = true;
    saved->Save(true);
    EXPECT_FALSE(saved->Modified);
    ExpectGolden("global_save.transcript", s.fake.Transcript());

    s.fake.ClearTranscript();
    // A fresh project is loaded, not the saved one, so that each value in the comparison has to
    // come from the server. ClearTranscript has left the stored nodes in place and only separates
    // the load's requests from those of the save.
    auto loaded = s.Project("Sales", TProjectStorageMode::Global);
    loaded->Load();
    ExpectGolden("global_load.transcript", s.fake.Transcript());
    EXPECT_EQ(Describe(*loaded), Describe(*saved));
}

// Save and load are checked apart here. The load does not depend on what the save sent: its top
// node is set by hand and its replies are scripted from the saved project. OldName differs from
// Name, so the golden transcript records a save under a changed name.
TEST(ProjectStorageGolden, ClassModeSaveAndLoad) {
    Session s;
    auto saved = s.Project("Sales", TProjectStorageMode::ServerClass);
    FillFullProject(*saved);
    saved->OldName = "Sales Old";
    saved->Save(true);
    ExpectGolden("class_save.transcript", s.fake.Transcript());

    s.fake.ClearTranscript();
    // Class mode checks the top node of the global too, before it asks for any property, so the
    // node has to be there although all other values come from scripted answers.
    s.fake.nodes["^TarvProject(\"Sales\")"] = TopNode("Sales");
    AnswerClassLoad(s.fake, *saved);
    auto loaded = s.Project("Sales", TProjectStorageMode::ServerClass);
    loaded->Load();
    ExpectGolden("class_load.transcript", s.fake.Transcript());
    EXPECT_EQ(Describe(*loaded), Describe(*saved));
}

TEST(ProjectStorageGolden, ExistsAndDeleteInBothModes) {
    Session s;
    auto saved = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*saved);
    saved->Save(true);
    // The full project has one image and one icon, hence two BLOBs. The test stops here if they
    // were not stored, since the checks for emptiness at its end would otherwise prove nothing.
    ASSERT_EQ(s.fake.blobNames.size(), 2u);
    s.fake.ClearTranscript();

    // Class mode asks a class method, whose reply has to be scripted. Global mode looks at the
    // stored nodes, so Sales is found because of the save above and Other is not. The name x plays
    // no part: the project asked about is the argument.
    s.fake.Answer("##class(%TarvProject).CheckExistsProject(\"Sales\")", "1");
    EXPECT_TRUE(s.Project("x", TProjectStorageMode::ServerClass)->ProjectExists("Sales"));
    EXPECT_TRUE(s.Project("x", TProjectStorageMode::Global)->ProjectExists("Sales"));
    EXPECT_FALSE(s.Project("x", TProjectStorageMode::Global)->ProjectExists("Other"));
    TTarvelProject::Delete(s.cc, "Sales", TProjectStorageMode::ServerClass, 5);
    TTarvelProject::Delete(s.cc, "Sales", TProjectStorageMode::Global, 5);
    ExpectGolden("exists_delete.transcript", s.fake.Transcript());
    EXPECT_TRUE(s.fake.NodesUnder("^TarvProject(\"Sales\")").empty());
    EXPECT_TRUE(s.fake.blobNames.empty());
    EXPECT_TRUE(s.fake.blobs.empty());
}

// ---- edge cases ----

TEST(ProjectStorage, ValuesReadWhenNodesAreMissingOrEmpty) {
    // The two modes read the same odd text differently. In global mode a logo time that is missing
    // or no number, such as 12a, becomes -1, and just the text 1 of those tried turns the single
    // copy on. In class mode an empty logo time becomes 0 and an empty flag counts as on, while 0
    // turns it off.
    const struct {
        TProjectStorageMode mode;
        const char* logoTime; // nullptr: the node is missing
        const char* single;
        int version;
        std::int32_t wantLogoTime;
        bool wantSingle;
    } cases[] = {
        {TProjectStorageMode::Global, nullptr, nullptr, 5, -1, false},
        {TProjectStorageMode::Global, "12a", "x", 5, -1, false},
        {TProjectStorageMode::Global, "250", "1", 5, 250, true},
        {TProjectStorageMode::ServerClass, "", "", 5, 0, true},
        {TProjectStorageMode::ServerClass, "40", "0", 5, 40, false},
    };
    for (const auto& c : cases) {
        // Nodes and answers stay in a fake server once set, so each case starts with a new one.
        Session s;
        s.fake.nodes["^TarvProject(\"P\")"] = TopNode("P");
        if (c.mode == TProjectStorageMode::Global) {
            if (c.logoTime)
                s.fake.nodes["^TarvProject(\"P\",\"AppLogoTime\")"] = c.logoTime;
            if (c.single)
                s.fake.nodes["^TarvProject(\"P\",\"RunSingleCopy\")"] = c.single;
        } else {
            // Both texts go straight into the answers here, so a class-mode row must give them as
            // strings, if need be empty ones. The nullptr that stands for a missing node is for
            // global-mode rows only.
            s.fake.Answer("ProjectTempOref.LogoTime", c.logoTime);
            s.fake.Answer("ProjectTempOref.SingleInstance", c.single);
            for (const char* prop :
                 {"Name", "Title", "HelpFile", "Icon", "Locale", "MainForm", "LogoImage", "PrePostRoutine",
                  "HookRoutine", "GetClassesList()", "GetRoutinesList()", "GetIncludesList()",
                  "GetGlobalsList()", "GetCSPList()", "GetAutoList()"})
                s.fake.Answer(std::string("ProjectTempOref.") + prop, std::string(prop) == "Name" ? "P" : "");
            // One empty key is enough for the images, the icons and the locales: the answer
            // repeats, so each of the three listings ends at its first request.
            s.fake.Answer("key", "");
        }
        auto p = s.Project("P", c.mode, c.version);
        p->Load();
        EXPECT_EQ(p->LogoTime, c.wantLogoTime) << (c.logoTime ? c.logoTime : "(missing)");
        EXPECT_EQ(p->RunSingleCopy, c.wantSingle) << (c.single ? c.single : "(missing)");
    }
}

TEST(ProjectStorage, ShortPercentClassesTakeTheLibraryPackageInGlobalModeOnly) {
    // The limit lies between versions 3 and 4. From a stored %Form, a version 4 server gives
    // %Library.Form, while a version 3 server leaves %Form as it is.
    const struct {
        int version;
        const char* want;
    } cases[] = {{4, "%Library.Form"}, {3, "%Form"}};
    for (const auto& c : cases) {
        Session s;
        s.fake.nodes["^TarvProject(\"P\")"] = TopNode("P");
        // The class is named by the last subscript, the main form by the first element of a list
        // in the node's value. The rule has to reach both, or the main form would no longer match
        // a class of the project.
        s.fake.nodes["^TarvProject(\"P\",\"Classes\",\"%Form\")"] = "";
        s.fake.nodes["^TarvProject(\"P\",\"MainForm\")"] =
            TCacheList::CreateFrom({std::string("%Form"), std::string()}).Text();
        auto p = s.Project("P", TProjectStorageMode::Global, c.version);
        p->Load();
        ASSERT_EQ(p->Classes.Count(), 1);
        EXPECT_EQ(p->Classes.GetItem(0).Name, c.want);
        EXPECT_EQ(p->MainForm, c.want);
    }
    // Class mode keeps the names the server sends.
    Session s;
    // This uses version 4 again, the one that changes the name in global mode, so that the
    // unchanged name below is due to the mode and not to the version.
    auto p = s.Project("P", TProjectStorageMode::ServerClass, 4);
    TProjectStorage storage(*p, s.cc);
    TCacheList list;
    // Each element of a class list is itself a list of name and folder, so the inner text is built
    // first and then stored as one element of the outer list.
    list.SetItemText(1, MakeListText("%Form", ""));
    storage.SetClassesList(list.Text());
    EXPECT_EQ(p->Classes.GetItem(0).Name, "%Form");
}

TEST(ProjectStorage, FormatCheckRefusesMissingAndForeignTopNodes) {
    const struct {
        const char* top; // nullptr: missing
    } cases[] = {{nullptr}, {"garbage"}};
    // Each of these breaks one condition of the top node: the name is another project's, the name
    // is absent, the marker is wrong, or a third, empty element follows. The two cases above add a
    // missing node and text that is no list.
    std::vector<std::string> tops = {
        TopNode("Other"), TCacheList::CreateFrom({std::string("TRVP")}).Text(),
        TCacheList::CreateFrom({std::string("XXXX"), std::string("P")}).Text(),
        TCacheList::CreateFrom({std::string("TRVP"), std::string("P"), std::string("")}).Text()};
    // A missing node is carried as an empty string, which the loop below takes as a sign not to
    // create the node at all. With the four lists above this makes six tops, each tried in both
    // modes.
    for (const auto& c : cases)
        tops.push_back(c.top ? c.top : "");
    for (const std::string& top : tops) {
        for (auto mode : {TProjectStorageMode::Global, TProjectStorageMode::ServerClass}) {
            Session s;
            if (!top.empty())
                s.fake.nodes["^TarvProject(\"P\")"] = top;
            auto p = s.Project("P", mode);
            // The event must not fire for a refused project, since its handlers would take the
            // half-empty object for a loaded one.
            bool afterLoad = false;
            p->OnAfterLoad = [&](TTarvelProject&, const std::string&) { afterLoad = true; };
            try {
                p->Load();
                ADD_FAILURE() << "loaded with top node " << Escape(top);
            } catch (const ETarvelUserError& e) {
                EXPECT_STREQ(e.what(), "Invalid format of project global.");
            }
            EXPECT_FALSE(afterLoad);
            // Nothing is read after the check.
            EXPECT_EQ(s.fake.Transcript().find("AppTitle"), std::string::npos);
        }
    }
}

TEST(ProjectStorage, PicturePiecesAndQuotesArriveIntact) {
    // A piece holds at most 15360 bytes. An exact multiple must not cause an empty extra write:
    // 15360 bytes go in one piece, 15361 in two with a single byte in the second, and 30720 in two
    // full ones. An empty stream is not written at all.
    const struct {
        std::size_t size;
        int writes;
    } sizes[] = {{0, 0}, {15360, 1}, {15361, 2}, {30720, 2}};
    for (const auto& c : sizes) {
        Session s;
        auto p = s.Project("P", TProjectStorageMode::ServerClass);
        TProjectStorage storage(*p, s.cc);
        std::string bytes;
        // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so zero
        // bytes, control characters and quotes all occur within a piece.
        for (std::size_t i = 0; i < c.size; ++i)
            bytes += static_cast<char>(i * 7);
        storage.WriteStreamToServer("stream(\"a.bmp\")", bytes);
        const std::string t = s.fake.Transcript();
        int writes = 0;
        // Stepping one character past the start of each match lets the next search find the
        // following call and not the same one again.
        for (std::size_t at = 0;
             (at = t.find("x d stream(\"a.bmp\").Write(ProjectTempPiece)", at)) != std::string::npos; ++at)
            ++writes;
        EXPECT_EQ(writes, c.writes) << c.size;
        // The pieces are the bytes, in order.
        std::string sent;
        // The command w sets a variable: its first argument is the variable's name, the second the
        // value. Joining the values in the order received gives back what the server would have
        // assembled.
        for (const Received& r : s.fake.server.ReceivedRequests())
            if (r.command == "w" && r.args[0] == "ProjectTempPiece")
                sent += r.args[1];
        EXPECT_EQ(sent, bytes);
    }

    // Every byte value, quote-only pieces and a quoted project name, through both modes.
    for (auto mode : {TProjectStorageMode::Global, TProjectStorageMode::ServerClass}) {
        Session s;
        // Inside a server string literal a quote has to be doubled, so this name must appear as
        // "Sa""les" in global references and in commands. Left single, it would end the literal
        // early.
        const std::string name = "Sa\"les";
        auto p = s.Project(name, mode);
        FillFullProject(*p);
        p->Images.GetItem(0).Stream = AllBytes() + AllBytes();
        // At 20000 bytes the icon is longer than one piece of 15360, so in class mode it is split
        // as 15360 and 4640 bytes, each made of nothing but quotes.
        p->Icons.GetItem(0).Stream = std::string(20000, '"');
        p->Save(true);
        if (mode == TProjectStorageMode::Global) {
            EXPECT_EQ(s.fake.nodes.at("^TarvProject(\"Sa\"\"les\")"), TopNode(name));
            // The name of a BLOB is the project's name, a dot and the picture's name, with the
            // quote kept single because it is a value here and not part of a literal. blobNames
            // leads from that name to the entry in blobs that holds the bytes.
            EXPECT_EQ(s.fake.blobs.at(s.fake.blobNames.at(name + ".logo.bmp")), AllBytes() + AllBytes());
            EXPECT_EQ(s.fake.blobs.at(s.fake.blobNames.at(name + ".app.ico")), std::string(20000, '"'));
            auto back = s.Project(name, mode);
            back->Load();
            EXPECT_EQ(Describe(*back), Describe(*p));
        } else {
            // Class mode leaves no nodes to load back here, so the requests themselves are
            // checked. The first executed command has to create the object, and its literal must
            // have the quote doubled.
            const auto got = s.fake.server.ReceivedRequests();
            const auto first =
                std::find_if(got.begin(), got.end(), [](const Received& r) { return r.command == "x"; });
            ASSERT_NE(first, got.end());
            EXPECT_EQ(first->args[0], "s ProjectTempOref=##class(%Library.TarvProject).%New(\"Sa\"\"les\")");
            std::string pieces;
            for (const Received& r : got)
                if (r.command == "w" && r.args[0] == "ProjectTempPiece")
                    pieces += r.args[1];
            // Images are sent before icons, so the joined pieces are the image's bytes followed by
            // the icon's.
            EXPECT_EQ(pieces, AllBytes() + AllBytes() + std::string(20000, '"'));
        }
    }
}

TEST(ProjectStorage, StreamReadStopsOnAStreamThatGivesNothing) {
    Session s;
    auto p = s.Project("P", TProjectStorageMode::ServerClass);
    TProjectStorage storage(*p, s.cc);
    // These answers repeat: the stream says it is not at its end, yet each read yields no bytes
    // and a count of -1. A reader that trusted AtEnd alone would loop for ever, so it has to give
    // up with an error.
    s.fake.Answer("stream.AtEnd", "0");
    s.fake.Answer("stream.Read(.bufSize)", "");
    s.fake.Answer("bufSize", "-1");
    std::string bytes = "old";
    EXPECT_THROW(storage.ReadStreamFromServer("stream", bytes), ETarvelUserError);
    // More bytes than the count names are cut to the count; a count beyond the bytes takes them all.
    Session t;
    auto q = t.Project("P", TProjectStorageMode::ServerClass);
    TProjectStorage reader(*q, t.cc);
    // Two reads are allowed before the end. The first gives abcdef with a count of 3 and adds abc;
    // the second gives gh with a count of 9 and adds both characters. The result abcgh also shows
    // that the text held before is replaced, not added to.
    for (const char* e : {"0", "0", "1"})
        t.fake.Answer("stream.AtEnd", e);
    t.fake.Answer("stream.Read(.bufSize)", "abcdef");
    t.fake.Answer("stream.Read(.bufSize)", "gh");
    t.fake.Answer("bufSize", "3");
    t.fake.Answer("bufSize", "9");
    reader.ReadStreamFromServer("stream", bytes);
    EXPECT_EQ(bytes, "abcgh");
}

TEST(ProjectStorage, ReloadReplacesItemsAndListsKeepTheFirstOfARepeatedName) {
    Session s;
    auto p = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*p);
    p->Save(true);
    // Loading twice into a project that already has items must clear them first; otherwise the two
    // classes would become four and then six.
    p->Load();
    p->Load();
    EXPECT_EQ(p->Classes.Count(), 2);
    EXPECT_EQ(p->AutoCreate.Count(), 2);

    TProjectStorage storage(*p, s.cc);
    TCacheList list;
    // The second User.A adds no item: the first keeps its place and takes the later folder, Y.
    // Names are compared with case, so user.a is a class of its own and the count is two.
    list.SetItemText(1, MakeListText("User.A", "X"));
    list.SetItemText(2, MakeListText("User.A", "Y"));
    list.SetItemText(3, MakeListText("user.a", ""));
    storage.SetClassesList(list.Text());
    ASSERT_EQ(p->Classes.Count(), 2);
    EXPECT_EQ(p->Classes.GetItem(0).Folder, "Y");
    // Text that cannot be read as a list counts as an empty one and raises no error. The routine
    // loaded before is gone, since setting a list replaces the items.
    storage.SetRoutinesList("not a list \x7f");
    EXPECT_EQ(p->Routines.Count(), 0);
}

TEST(ProjectStorage, AFailedGlobalSaveLeavesTheStoredProjectAlone) {
    Session s;
    auto p = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*p);
    p->Save(true);
    // A copy of all nodes after the good save, to compare with after the failed one.
    const auto before = s.fake.nodes;
    // The server refuses the write of the string table; nothing stored has changed.
    s.fake.refuse = "StringTables";
    auto changed = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*changed);
    // With the classes removed, a save that wrote straight into the stored project would already
    // have changed its class nodes by the time the string tables are refused. That they are
    // unchanged shows that the new content reaches the stored project only at the end.
    changed->Classes.Clear();
    changed->Modified = true;
    EXPECT_ANY_THROW(changed->Save(true));
    // The flag must stay set after the failure, or the user's unsaved changes would look saved.
    EXPECT_TRUE(changed->Modified);
    // Only the nodes of the stored project are compared. Nodes under other names may differ, as an
    // interrupted save can leave working data behind.
    for (const auto& [ref, value] : before)
        if (ref.starts_with("^TarvProject")) {
            EXPECT_EQ(s.fake.nodes[ref], value) << ref;
        }
}

TEST(ProjectStorage, AGlobalSaveDropsTheBlobsOfRemovedPicturesOnlyOnceItHasReplacedTheProject) {
    Session s;
    auto p = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*p);
    p->Save(true);
    ASSERT_EQ(s.fake.blobNames.count("Sales.logo.bmp"), 1u);
    // From here on the project in memory has no image, while the stored one still refers to
    // logo.bmp until a save succeeds.
    p->Images.Clear();
    // The replace fails: the stored project still names the picture, so its BLOB stays.
    s.fake.refuse = " m ^TarvProject(";
    EXPECT_ANY_THROW(p->Save(true));
    EXPECT_EQ(s.fake.blobNames.count("Sales.logo.bmp"), 1u);
    s.fake.refuse.clear();
    // The same project is saved again after the failure. This time the replace goes through, so
    // the BLOB of the removed image is dropped, while the icon, still in the project, keeps its
    // own.
    p->Save(true);
    EXPECT_EQ(s.fake.blobNames.count("Sales.logo.bmp"), 0u);
    EXPECT_EQ(s.fake.blobNames.count("Sales.app.ico"), 1u);
    // A picture that moved from the images to the icons keeps its BLOB.
    auto moved = s.Project("Sales", TProjectStorageMode::Global);
    FillFullProject(*moved);
    moved->Save(true);
    // The name of a BLOB does not tell an image from an icon: it is Sales.logo.bmp in both lists.
    // The cleanup therefore has to look in both before it drops one, or it would delete the
    // picture just saved as an icon.
    moved->Icons.Add().Assign(moved->Images.GetItem(0));
    moved->Images.Clear();
    moved->Save(true);
    EXPECT_EQ(s.fake.blobNames.count("Sales.logo.bmp"), 1u);
}

TEST(ProjectStorage, ClassModeListsLongerThanAServerStringGoInPieces) {
    Session s;
    auto p = s.Project("Big", TProjectStorageMode::ServerClass);
    // Counting from 1000 keeps each name at 14 characters, and each folder has 33. That makes 47
    // characters a class and 61,100 for all 1300, before the list's own length bytes.
    for (int i = 0; i < 1300; ++i) {
        TFormItem& item = p->Classes.Add();
        item.Name = "User.Class" + std::to_string(1000 + i);
        item.Folder = "Sales\\Orders\\" + std::string(20, 'x');
    }
    TMConnect unused;
    const std::string whole = TProjectStorage(*p, unused).GetClassesList();
    // This guards the test's own data: if the piece size were raised, the list could fit into
    // fewer pieces and the rest would no longer test the splitting.
    ASSERT_GT(whole.size(), 2 * TProjectStorage::ListPieceSize);
    const std::vector<std::string> pieces = ListPieces(whole);
    ASSERT_EQ(pieces.size(), 3u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), TProjectStorage::ListPieceSize);
        joined += piece;
    }
    EXPECT_EQ(joined, whole);
    // An empty list still gives one piece, so its setter is called once. Without that call a list
    // emptied by the user would never be sent, and the server would not learn that it is empty
    // now.
    EXPECT_EQ(ListPieces("").size(), 1u);

    p->Save(true);
    std::vector<std::string> calls;
    std::istringstream lines(s.fake.Transcript());
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("x d ProjectTempOref.Set"))
            calls.push_back(line);
    // The first piece goes without a second argument and each further one with a 1, which is how a
    // continuation is told from a new list. The other lists are empty in this project and get
    // their one call each.
    EXPECT_EQ(calls, (std::vector<std::string>{"x d ProjectTempOref.SetClassesList(ProjectTempList)",
                                               "x d ProjectTempOref.SetClassesList(ProjectTempList,1)",
                                               "x d ProjectTempOref.SetClassesList(ProjectTempList,1)",
                                               "x d ProjectTempOref.SetRoutinesList(ProjectTempList)",
                                               "x d ProjectTempOref.SetIncludesList(ProjectTempList)",
                                               "x d ProjectTempOref.SetGlobalsList(ProjectTempList)",
                                               "x d ProjectTempOref.SetCSPList(ProjectTempList)",
                                               "x d ProjectTempOref.SetAutoList(ProjectTempList)",
                                               "x d ProjectTempOref.SetPicturesList(ProjectTempList)",
                                               "x d ProjectTempOref.SetIconsList(ProjectTempList)"}));
}

TEST(ProjectStorage, ClassModeListsLongerThanAServerStringAreReadInPieces) {
    // The text of a list with a single element, which is itself a list of name and folder. List
    // texts can be joined end to end into a longer list, and the pieces below are made that way.
    const auto element = [](const std::string& name) {
        TCacheList one;
        one.SetItemText(1, MakeListText(name, "F"));
        return one.Text();
    };
    // An empty element at the end of a piece says that more follows. It is not an item of the
    // list, so it must neither become a class nor be counted when the next position is worked out.
    const std::string mark = TCacheList::EmptyElement();
    // Every other request of the load answers empty.
    const auto answerRest = [](ProjectServer& f) {
        for (const char* e :
             {"Name", "Title", "HelpFile", "Icon", "Locale", "MainForm", "LogoImage", "LogoTime",
              "SingleInstance", "PrePostRoutine", "HookRoutine", "GetRoutinesList()", "GetIncludesList()",
              "GetGlobalsList()", "GetCSPList()", "GetAutoList()"})
            f.Answer(std::string("ProjectTempOref.") + e, "");
        f.Answer("key", "");
    };
    Session s;
    auto p = s.Project("Big", TProjectStorageMode::ServerClass);
    // Each piece but the last ends in the mark; the next is asked from the element after it.
    s.fake.Answer("ProjectTempOref.GetClassesList()", element("A.One") + element("A.Two") + mark);
    // The first piece held elements 1 and 2, so this request starts at 3. It brings one element
    // and the mark, so the next starts at 4, where the missing mark ends the list and no request
    // for 5 follows.
    s.fake.Answer("ProjectTempOref.GetClassesList(3)", element("A.Three") + mark);
    s.fake.Answer("ProjectTempOref.GetClassesList(4)", element("A.Four"));
    // A list without the mark is read in one request, however it ends.
    s.fake.Answer("ProjectTempOref.GetRoutinesList()", TCacheList::CreateFrom({std::string("R.MAC")}).Text());
    // This comes after the routine answer above, so that the empty answer it adds for the same
    // expression queues behind R.MAC and does not take its place.
    answerRest(s.fake);
    // Loading is called on the storage itself and not through the project's Load, so no top node
    // has to be set up for the format check.
    TProjectStorage(*p, s.cc).LoadFromServerClass();
    std::vector<std::string> names;
    for (const auto& item : p->Classes)
        names.push_back(item->Name + "|" + item->Folder);
    EXPECT_EQ(names, (std::vector<std::string>{"A.One|F", "A.Two|F", "A.Three|F", "A.Four|F"}));
    ASSERT_EQ(p->Routines.Count(), 1);
    EXPECT_EQ(p->Routines.GetItem(0).Name, "R.MAC");
    const std::string transcript = s.fake.Transcript();
    // The first and the last occurrence are at the same place, so the list was asked for exactly
    // once.
    EXPECT_EQ(transcript.find("GetRoutinesList("), transcript.rfind("GetRoutinesList("));
    EXPECT_EQ(transcript.find("GetClassesList(5)"), std::string::npos);
}

// A server that answers a key of a listing again would keep the load going for ever: the load
// stops there with a message, whatever list it is.
TEST(ProjectStorage, ALoadStopsWhenTheServerAnswersAKeyAgain) {
    const struct {
        const char* name;
        TProjectStorageMode mode;
        std::function<void(ProjectServer&)> arrange;
    } cases[] = {
        {"global list", TProjectStorageMode::Global,
         [](ProjectServer& f) {
             // The server is asked for the key after the empty one and gets A.MAC, then for the
             // key after A.MAC and gets A.MAC again. Without a check the loop would ask that last
             // question for ever.
             f.Answer("$o(^TarvProject(\"P\",\"Routines\",\"\"))", "A.MAC");
             f.Answer("$o(^TarvProject(\"P\",\"Routines\",\"A.MAC\"))", "A.MAC");
         }},
        {"class-mode pictures", TProjectStorageMode::ServerClass,
         [](ProjectServer& f) {
             // The properties and lists are read before the pictures, so they need harmless
             // answers for the load to get as far as the repeated key.
             for (const char* prop :
                  {"Name", "Title", "HelpFile", "Icon", "Locale", "MainForm", "LogoImage", "LogoTime",
                   "SingleInstance", "PrePostRoutine", "HookRoutine", "GetClassesList()", "GetRoutinesList()",
                   "GetIncludesList()", "GetGlobalsList()", "GetCSPList()", "GetAutoList()"})
                 f.Answer(std::string("ProjectTempOref.") + prop, std::string(prop) == "Name" ? "P" : "");
             f.Answer("key", "logo.bmp"); // the answer repeats
             // The stream is at its end at once, so the picture reads as empty and the load goes
             // on to ask for the next key, which is where it has to stop.
             f.Answer("stream.AtEnd", "1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.fake.nodes["^TarvProject(\"P\")"] = TopNode("P");
        c.arrange(s.fake);
        auto p = s.Project("P", c.mode);
        try {
            p->Load();
            ADD_FAILURE() << "no error";
        } catch (const ETarvelUserError& e) {
            EXPECT_NE(std::string(e.what()).find("a second time"), std::string::npos) << e.what();
        }
    }
}

TEST(ProjectStorage, TheListOfStoredProjectsStopsWhenTheServerAnswersANameAgain) {
    Session s;
    // The list of projects asks with a capital $O, and answers are matched by their text, so it
    // needs entries of its own. The message must name the repeated project.
    s.fake.Answer("$O(^TarvProject(\"\"))", "Shop");
    s.fake.Answer("$O(^TarvProject(\"Shop\"))", "Shop");
    try {
        ListProjectGlobalNames(s.cc);
        ADD_FAILURE() << "no error";
    } catch (const ETarvelUserError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Shop\" a second time"), std::string::npos) << e.what();
    }
}
