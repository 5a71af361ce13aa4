// The server file dialogs against a seeded emulator, over the real connection: what each kind of
// document lists, how typed names are resolved and tested, the history, the replace question and
// the CSP folders. The window is a script that acts on the dialog's model as a user would.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Emulator.h"
#include "platform/Errors.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

using namespace fenrik;
namespace fs = std::filesystem;

namespace {

// Runs the server file dialogs without a real window, acting on their model directly. The fixture
// builds a small file tree and seeds a few globals before a dialog is filled, because the lists
// are read from the emulator over the connection. A test then either gets a filled model from
// Shown(d) and calls it step by step, or runs Execute(), which hands the model to the script in
// the installed window. Messages and questions collect in dialogs.shown, answers are queued
// beforehand, and the history and the namespace box are kept in the temporary hive.
constexpr char kHistoryKey[] = "Software\\Tarvel\\CacheDialog\\MRU";
// A filter is a chain of caption|masks pairs. FilterIndex counts the pairs from 1 while
// ChooseFileType counts from 0, so FilterIndex = 1 and ChooseFileType(0) both mean *.MAC here.
constexpr char kRoutines[] = "Macro routines (*.MAC)|*.MAC|Intermediate routines (*.INT)|*.INT";
// Choosing a type of this filter puts the model in CSP mode, where it lists applications and
// folders instead of a flat set of names.
constexpr char kPages[] = "Cache Server Pages (*.csp)|*.csp|Cache Server Pages (*.csr)|*.csr";

// The window: runs the script over the model, as the user would act in it.
class ScriptedWindow : public TCacheDialogWindow {
public:
    // With no script set the window answers false, as if the user had cancelled. Otherwise the
    // script's result stands for the way the window was closed, so scripts normally end with the
    // result of OK or DoubleClick.
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

// Members are destroyed in reverse order: the connection goes before the emulator, and the
// temporary directory that the emulator serves goes last. Keep that order when adding members.
class ServerDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureCoreApplication();
        root = fs::path(files.path().toStdString());
        // Creating "sub" also creates its parents. "shop" and "sub" stay empty, and the folder
        // test relies on "sub" listing nothing.
        fs::create_directories(root / "csp" / "user" / "sub");
        fs::create_directories(root / "csp" / "shop");
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before the emulator starts.
        std::ofstream(root / "csp" / "user" / "page.csp") << "<html>";
        std::ofstream(root / "csp" / "user" / "rules.csr") << "<csr>";
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.filesRoot = root.string();
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(server->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(20000);
        cc.SetActive(true);
        // Beta and %Zed have only their (name,0,0) node and no lines, which is enough for a
        // routine to be listed. The percent sign in %Zed is what the namespace box filters on.
        cc.Execute(
            R"(s ^rMAC("Alpha",0,0)=1,^rMAC("Alpha",0,1)=" q",^rMAC("Beta",0,0)=0,^rMAC("%Zed",0,0)=0)");
        // Calc and Vb are stored in the same global. The "LANG" node is the only difference
        // between them, and it makes Vb list as Vb.BAS and not as Vb.INT.
        cc.Execute(
            R"(s ^rINC("Defs",0,0)=0,^ROUTINE("Calc",0,0)=0,^ROUTINE("Vb",0,0)=0,^ROUTINE("Vb","LANG")=9)");
        cc.Execute(R"(s ^Orders(1)="x",^%Shared(1)="y")");
        // Bee sorts between two names that match "*at", so a walk that stopped at the first
        // mismatch would lose Cat.
        cc.Execute(R"(s ^TarvProject("Bat")="",^TarvProject("Bee")="",^TarvProject("Cat")="")");
        // The dialogs keep a pointer to a fixture member, so TearDown has to reset it before the
        // fixture is destroyed.
        SetCacheDialogWindow(&window);
    }
    void TearDown() override { SetCacheDialogWindow(nullptr); }

    // A dialog filled as its window shows it.
    template <typename Dialog> std::unique_ptr<TCacheDialogModel> Shown(Dialog& d) {
        d.CacheConnect = &cc;
        auto model = std::make_unique<TCacheDialogModel>(d);
        model->Fill();
        model->Show();
        return model;
    }
    // Follows DisplayOrder, so it gives the order the user sees. DisplayOrder yields indexes into
    // Items, and the two orders may differ.
    static std::vector<std::string> Captions(const TCacheDialogModel& m) {
        std::vector<std::string> out;
        for (int i : m.DisplayOrder())
            out.push_back(m.Items()[static_cast<std::size_t>(i)].Caption);
        return out;
    }
    // Gives the position in Items, not the displayed row, which is the index SetSelected and
    // DoubleClick take here. The first match wins, and -1 means the caption is not listed.
    static int Find(const TCacheDialogModel& m, const std::string& caption) {
        for (std::size_t i = 0; i < m.Items().size(); ++i)
            if (m.Items()[i].Caption == caption)
                return static_cast<int>(i);
        return -1;
    }
    // The overload without arguments returns the texts of the recorded message boxes, oldest
    // first. They accumulate, so tests that loop over cases clear dialogs.shown in between.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown)
            out.push_back(s.text);
        return out;
    }

    QTemporaryDir files;
    fs::path root;
    test::ScriptedDialogs dialogs;
    test::TempHive hive;
    ScriptedWindow window;
    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
};

TEST_F(ServerDialogs, EachKindListsItsDocumentsThatMatchTheMask) {
    struct Case {
        std::string masks;
        std::vector<std::string> captions; // in the order the list shows them
    };
    // A mask list is split at commas and the results are joined. The caret of a global may be left
    // out of the mask, and the extension matches in any case: "^%Sh*.GLB" finds "^%Shared.glb".
    const Case cases[] = {
        {"*.MAC", {"%Zed.MAC", "Alpha.MAC", "Beta.MAC"}},
        {"B*.MAC", {"Beta.MAC"}},
        {"*.INT", {"Calc.INT"}},
        {"*.BAS", {"Vb.BAS"}},
        {"Def*.INC, *.BAS", {"Defs.INC", "Vb.BAS"}},
        {"User.*.cls", {"User.DemoForm.cls", "User.Person.cls"}},
        {"Ord*.glb", {"^Orders.glb"}},
        {"^%Sh*.GLB", {"^%Shared.glb"}},
        // "Bee" does not match; the walk goes on to "Cat".
        {"*at.prj", {"Bat.prj", "Cat.prj"}},
        // CSP kinds keep the server's order.
        {"*.csp", {"/csp/user", "/csp/shop"}},
        {"*.csr", {"/csp/user/rules.csr"}},
    };
    TCacheOpenDialog open;
    open.Filter = kRoutines;
    auto model = Shown(open);
    for (const Case& c : cases) {
        // One model serves all the cases, so each call must replace the previous list and not add
        // to it.
        model->ListMasks(c.masks);
        EXPECT_EQ(Captions(*model), c.captions) << c.masks;
    }
    // Without a chosen type a mask without extension names no kind.
    EXPECT_THROW(model->ListMasks("Alpha*"), ETarvelUserError);
    // With a type chosen, the mask takes its extension from that type: "Alpha*" is listed as
    // "Alpha*.MAC".
    model->ChooseFileType(0);
    model->ListMasks("Alpha*");
    EXPECT_EQ(Captions(*model), std::vector<std::string>{"Alpha.MAC"});
}

TEST_F(ServerDialogs, AllKindsAreListedInTheirOrder) {
    TCacheOpenDialog open;
    open.Filter = kRoutines;
    auto model = Shown(open);
    model->FileNameText = "*.*";
    // A name with wildcards is a request to list, not a choice, so OK refills the list and returns
    // false to keep the dialog open.
    EXPECT_FALSE(model->OK());
    std::vector<int> kinds;
    // Collapses neighbouring items of one kind into a single entry. A kind whose items were not
    // contiguous would appear twice and fail the comparison.
    for (const TCacheDialogItem& item : model->Items())
        if (kinds.empty() || kinds.back() != item.ImageIndex)
            kinds.push_back(item.ImageIndex);
    EXPECT_EQ(kinds, (std::vector<int>{ciFolder, ciCSRFile, ciBasicRoutine, ciClass, ciInclude,
                                       ciIntermediate, ciMacro, ciGlobal, ciProject}));
}

TEST_F(ServerDialogs, OtherNamespacesItemsAreLeftOutWhileTheBoxIsOn) {
    TCacheOpenDialog open;
    open.Filter = "Macro routines|*.MAC|Globals|*.glb";
    open.FilterIndex = 1;
    auto model = Shown(open);
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"%Zed.MAC", "Alpha.MAC", "Beta.MAC"}));
    // The list is rebuilt by this call itself, and the setting still holds after the type is
    // changed below.
    model->SetNamespaceFilter(true);
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"Alpha.MAC", "Beta.MAC"}));
    model->ChooseFileType(1);
    const std::vector<std::string> globals = Captions(*model);
    // Checks for '%' and for one known name instead of the whole list, so further globals in the
    // demo seed do not matter.
    EXPECT_TRUE(std::none_of(globals.begin(), globals.end(),
                             [](const std::string& g) { return g.find('%') != std::string::npos; }));
    EXPECT_NE(std::find(globals.begin(), globals.end(), "^Orders.glb"), globals.end());
}

TEST_F(ServerDialogs, TypedNamesAreResolvedAndTested) {
    struct Case {
        std::string typed;
        std::vector<std::string> names;
        std::vector<std::string> messages;
    };
    // A name without a known extension gets the one of the chosen type, so "Gone.txt" is looked up
    // as "Gone.txt.MAC". A known extension is kept even outside the filter, as "^Orders.glb"
    // shows. Empty input is refused without a message.
    const Case cases[] = {
        {"Alpha", {"Alpha.MAC"}, {}},
        {"Alpha.MAC", {"Alpha.MAC"}, {}},
        {"  Beta  ", {"Beta.MAC"}, {}},
        // Routine names are case-sensitive on the server.
        {"alpha", {}, {"File alpha.MAC does not exist."}},
        {"Calc.INT", {"Calc.INT"}, {}},
        // Vb is a Basic routine: its node holds no intermediate routine.
        {"Vb.INT", {}, {"File Vb.INT does not exist."}},
        {"Gone.txt", {}, {"File Gone.txt.MAC does not exist."}},
        {"Al pha", {}, {"'Al pha.MAC' is not a valid routine name."}},
        {"^Orders.glb", {"^Orders.glb"}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so that names chosen by an earlier case cannot show up in
        // Files().
        TCacheOpenDialog open;
        open.Filter = kRoutines;
        open.FilterIndex = 1;
        auto model = Shown(open);
        dialogs.shown.clear();
        model->FileNameText = c.typed;
        EXPECT_EQ(model->OK(), !c.names.empty()) << c.typed;
        EXPECT_EQ(open.Files(), c.names) << c.typed;
        EXPECT_EQ(Shown(), c.messages) << c.typed;
    }
}

TEST_F(ServerDialogs, SeveralSelectedEntriesAreChosenTogether) {
    TCacheOpenDialog open;
    open.Filter = kRoutines;
    open.FilterIndex = 1;
    window.script = [&](TCacheDialogModel& m) {
        m.SetSelected(Find(m, "Alpha.MAC"), true);
        m.SetSelected(Find(m, "Beta.MAC"), true);
        m.SelectionChanged();
        // The box holds the selection as quoted names separated by commas, and OK parses that same
        // text back into the two files.
        EXPECT_EQ(m.FileNameText, R"("Alpha.MAC", "Beta.MAC")");
        return m.OK();
    };
    open.CacheConnect = &cc;
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.Files(), (std::vector<std::string>{"Alpha.MAC", "Beta.MAC"}));
    EXPECT_EQ(open.FileName(), "Alpha.MAC");
}

TEST_F(ServerDialogs, TheHistoryKeepsTenNamesNewestFirst) {
    struct Case {
        int stored; // entries "N0".."N<stored-1>" before
        std::string typed;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {0, "Alpha", {"Alpha"}},
        {3, "Alpha", {"Alpha", "N0", "N1", "N2"}},
        // The eleventh name drops the oldest.
        {10, "Alpha", {"Alpha", "N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"}},
        // A name already there, in any case, does not move.
        {10, "n5", {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"}},
    };
    for (const Case& c : cases) {
        // The hive lives as long as the test, so what the previous case stored has to go first.
        hive->DeleteKey(kHistoryKey);
        for (int i = 0; i < c.stored; ++i)
            hive->WriteString(kHistoryKey, std::to_string(i), "N" + std::to_string(i));
        TCacheOpenDialog open;
        open.Filter = kRoutines;
        auto model = Shown(open);
        model->FileNameText = c.typed;
        // The result is not checked, since only the history matters here. What is stored is the
        // text as typed: "Alpha", not "Alpha.MAC".
        model->OK();
        EXPECT_EQ(model->History(), c.after) << c.typed << " over " << c.stored;
        std::vector<std::string> kept;
        // The hive is read while the model is still alive, so OK itself must have written the
        // list, with value "0" as the newest.
        for (int i = 0; i < 10; ++i)
            if (hive->ValueExists(kHistoryKey, std::to_string(i)))
                kept.push_back(hive->ReadString(kHistoryKey, std::to_string(i)));
        EXPECT_EQ(kept, c.after) << c.typed << " over " << c.stored;
    }
}

TEST_F(ServerDialogs, TheHistoryDropDownOffersTheNamesOfTheChosenType) {
    // The quoted lower-case entry still counts as a .MAC name, and it is offered with its quotes.
    // "Notes" has no extension and is offered under neither type.
    const std::vector<std::string> stored = {"Alpha.MAC", "Calc.INT", "\"Beta.mac\"", "Notes"};
    for (std::size_t i = 0; i < stored.size(); ++i)
        hive->WriteString(kHistoryKey, std::to_string(i), stored[i]);
    TCacheOpenDialog open;
    open.Filter = kRoutines;
    open.FilterIndex = 1;
    auto model = Shown(open);
    EXPECT_EQ(model->HistoryDropDown(), (std::vector<std::string>{"Alpha.MAC", "\"Beta.mac\""}));
    model->ChooseFileType(1);
    EXPECT_EQ(model->HistoryDropDown(), (std::vector<std::string>{"Calc.INT"}));
    // Picking an entry from the history also selects the matching item in the list and makes it
    // the scroll target.
    model->ChooseHistoryEntry("Calc.INT");
    ASSERT_EQ(model->SelectedCount(), 1);
    EXPECT_TRUE(model->Items()[static_cast<std::size_t>(Find(*model, "Calc.INT"))].Selected);
    EXPECT_EQ(model->TakeScrollTarget(), Find(*model, "Calc.INT"));
}

TEST_F(ServerDialogs, TheNamespaceBoxIsKeptBetweenDialogs) {
    TCacheOpenDialog first;
    first.Filter = kRoutines;
    first.CacheConnect = &cc;
    window.script = [](TCacheDialogModel& m) {
        EXPECT_FALSE(m.NamespaceFilter());
        m.SetNamespaceFilter(true);
        return false;
    };
    EXPECT_FALSE(first.Execute());
    // The box is stored although the dialog was cancelled.
    EXPECT_TRUE(hive->ReadBool("Software\\Tarvel Developer", "Don't use other"));
    TCacheOpenDialog second;
    second.Filter = kRoutines;
    second.CacheConnect = &cc;
    // Stays false if the second script never runs, so the final check also proves that the window
    // was shown.
    bool seen = false;
    window.script = [&](TCacheDialogModel& m) {
        seen = m.NamespaceFilter();
        return false;
    };
    second.Execute();
    EXPECT_TRUE(seen);
}

TEST_F(ServerDialogs, SavingOverAnExistingDocumentAsksFirst) {
    struct Case {
        std::string typed;
        std::vector<TModalResult> answers;
        bool result;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"Alpha", {TModalResult::mrNo}, false, {"Alpha.MAC already exists.\r\nDo you want to replace it?"}},
        {"Alpha", {TModalResult::mrYes}, true, {"Alpha.MAC already exists.\r\nDo you want to replace it?"}},
        {"Fresh", {}, true, {}},
        // Vb.INT would go where the Basic routine Vb.BAS is: the question names what is replaced.
        {"Vb.INT", {TModalResult::mrNo}, false, {"Vb.BAS already exists.\r\nDo you want to replace it?"}},
    };
    for (const Case& c : cases) {
        TCacheSaveDialog save;
        save.Filter = kRoutines;
        save.FilterIndex = 1;
        save.CacheConnect = &cc;
        dialogs.shown.clear();
        // Replaces the whole queue, so an answer left unused by one case cannot serve the next.
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        window.script = [&](TCacheDialogModel& m) {
            m.FileNameText = c.typed;
            return m.OK();
        };
        EXPECT_EQ(save.Execute(), c.result) << c.typed;
        EXPECT_EQ(Shown(), c.questions) << c.typed;
        for (const auto& s : dialogs.shown)
            EXPECT_EQ(s.caption, "Save File");
    }
}

TEST_F(ServerDialogs, SaveNamesTakeTheDefaultExtensionUnlessTheyAreRoutinesOrPages) {
    struct Case {
        std::string typed;
        std::string chosen;
    };
    // The default extension replaces .glb although the chosen type is Globals, giving Orders.cls.
    // Beta.INT is a routine name and keeps its own.
    for (const Case& c : std::vector<Case>{{"Orders.glb", "Orders.cls"}, {"Beta.INT", "Beta.INT"}}) {
        TCacheSaveDialog save;
        save.Filter = "Globals|*.glb|Routines|*.MAC, *.INT";
        save.FilterIndex = 1;
        save.DefaultExt = "cls";
        save.CacheConnect = &cc;
        window.script = [&](TCacheDialogModel& m) {
            m.FileNameText = c.typed;
            return m.OK();
        };
        EXPECT_TRUE(save.Execute()) << c.typed;
        EXPECT_EQ(save.FileName(), c.chosen);
    }
}

TEST_F(ServerDialogs, CSPFoldersAreOpenedFromTheApplications) {
    TCacheSaveDialog save;
    save.Filter = kPages;
    save.FilterIndex = 1;
    auto model = Shown(save);
    EXPECT_TRUE(model->CSPMode());
    // The folder list is the path from the namespace down, indented by depth: none for the
    // namespace, four spaces for the application, six for a folder in it.
    EXPECT_EQ(model->Folders(), std::vector<std::string>{"USER"});
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"/csp/user", "/csp/shop"}));

    // At the namespace level a plain name has no application to go to.
    model->FileNameText = "new.csp";
    EXPECT_FALSE(model->OK());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Select CSP application to save the file in"});

    // Double-clicking a folder opens it and returns false, so the dialog stays up. On a file the
    // same call accepts the choice and returns true.
    EXPECT_FALSE(model->DoubleClick(Find(*model, "/csp/user")));
    EXPECT_EQ(model->Folders(), (std::vector<std::string>{"USER", "    /csp/user"}));
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"sub", "page.csp", "rules.csr"}));
    const TCacheDialogItem& sub = model->Items()[0];
    ASSERT_TRUE(sub.Record);
    EXPECT_EQ(sub.Record->Kind, TCSPNodeData::kFolder);
    EXPECT_EQ(sub.Record->Path, "/csp/user/sub");
    EXPECT_EQ(sub.TypeText, "CSP Directory");
    EXPECT_EQ(model->Items()[1].TypeText, "Server Page");
    EXPECT_TRUE(model->UpLevelEnabled());
    EXPECT_TRUE(model->NewFolderEnabled());

    // Choosing a file puts its name in the box; a plain name is taken in the open folder.
    model->SetSelected(1, true);
    model->SelectionChanged();
    EXPECT_EQ(model->FileNameText, "page.csp");
    model->SetSelected(1, false);
    // The name gets the type's extension and the open folder's path, so "new" becomes
    // /csp/user/new.csp. No such page exists, so no question is asked.
    model->FileNameText = "new";
    EXPECT_TRUE(model->OK());
    EXPECT_EQ(save.Files(), std::vector<std::string>{"/csp/user/new.csp"});

    // Item 0 is still "sub", because accepting a name did not change the list.
    EXPECT_FALSE(model->DoubleClick(0));
    EXPECT_EQ(model->Folders().back(), "      /csp/user/sub");
    EXPECT_EQ(Captions(*model), std::vector<std::string>{});

    // Up one level stays possible while there is a level above.
    model->UpOneLevel();
    // FolderIndex is the position in Folders: 0 is the namespace, 1 the application.
    EXPECT_EQ(model->FolderIndex(), 1);
    EXPECT_TRUE(model->UpLevelEnabled());
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"sub", "page.csp", "rules.csr"}));
    // After going up, the page's type text is empty, unlike the "Server Page" it had when the
    // application was opened by double click.
    EXPECT_EQ(model->Items()[1].TypeText, "");
    model->UpOneLevel();
    EXPECT_EQ(model->FolderIndex(), 0);
    EXPECT_FALSE(model->UpLevelEnabled());
    EXPECT_FALSE(model->NewFolderEnabled());
    EXPECT_EQ(Captions(*model), (std::vector<std::string>{"/csp/user", "/csp/shop"}));
}

TEST_F(ServerDialogs, SavingOverAnExistingPageAsksFirst) {
    TCacheSaveDialog save;
    save.Filter = kPages;
    save.FilterIndex = 1;
    save.CacheConnect = &cc;
    dialogs.answers = {TModalResult::mrNo};
    window.script = [&](TCacheDialogModel& m) {
        m.DoubleClick(Find(m, "/csp/user"));
        // The question below names the full path, so the typed name is resolved against the open
        // folder before the existence check.
        m.FileNameText = "page";
        return m.OK();
    };
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"/csp/user/page.csp already exists.\r\nDo you want to replace it?"});
}

TEST_F(ServerDialogs, OpeningAPageChecksItOnTheServer) {
    TCacheOpenDialog open;
    open.Filter = kPages;
    open.FilterIndex = 1;
    open.CacheConnect = &cc;
    window.script = [&](TCacheDialogModel& m) {
        m.DoubleClick(Find(m, "/csp/user"));
        m.SetSelected(Find(m, "page.csp"), true);
        m.SelectionChanged();
        return m.DoubleClick(Find(m, "page.csp"));
    };
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.Files(), std::vector<std::string>{"/csp/user/page.csp"});
}

TEST_F(ServerDialogs, NewCSPFolderCreatesTheFolderUnderTheApplication) {
    struct Case {
        std::vector<std::string> answers; // none: the input box is cancelled
        std::vector<std::string> messages;
        bool created;
    };
    // Names that hold a path separator, forward or backward, are refused with a message.
    // Cancelling the input box ends quietly.
    const Case cases[] = {
        {{"Reports"}, {}, true},
        {{"../escape"}, {"'../escape' is not a valid folder name."}, false},
        {{"a\\b"}, {"'a\\b' is not a valid folder name."}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        TCacheSaveDialog save;
        save.Filter = kPages;
        save.FilterIndex = 1;
        auto model = Shown(save);
        model->DoubleClick(Find(*model, "/csp/user"));
        // Counted anew for each case, because the folder made by the first case is still listed in
        // the later ones.
        const std::size_t before = model->Items().size();
        dialogs.shown.clear();
        dialogs.inputs.clear();
        dialogs.inputAnswers.assign(c.answers.begin(), c.answers.end());
        model->NewCSPFolder();
        EXPECT_EQ(dialogs.inputs, std::vector<std::string>{"Create folder|Enter folder name"});
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(model->Items().size(), before + (c.created ? 1 : 0));
        if (c.created) {
            EXPECT_TRUE(fs::is_directory(root / "csp" / "user" / "Reports"));
            // The new folder is appended to Items. Its record carries both the path within the
            // application and, in ServerName, the directory on the server's disk.
            const TCacheDialogItem& added = model->Items().back();
            EXPECT_EQ(added.Caption, "Reports");
            ASSERT_TRUE(added.Record);
            EXPECT_EQ(added.Record->Path, "/csp/user/Reports");
            EXPECT_EQ(added.Record->ServerName, (root / "csp" / "user" / "Reports").string());
        }
        // Joined to csp/user, "../escape" would land in csp/escape. The next check covers one
        // level further up.
        EXPECT_FALSE(fs::exists(root / "csp" / "escape"));
        EXPECT_FALSE(fs::exists(root / "escape"));
    }
}

} // namespace
