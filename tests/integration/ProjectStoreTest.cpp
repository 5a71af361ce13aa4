// Projects against the emulator through the real connection: a full project saved and loaded in
// each storage mode, saved in one and loaded in the other, listed by the server dialog, deleted
// with its pictures.

#include "../projects/ProjectFixture.h"
#include "emulator/Emulator.h"
#include "projects/Project.h"
#include "serverlink/CacheDialogListers.h"
#include "serverlink/Connection.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using Mode = TProjectStorageMode;

struct ProjectEmulator {
    // Passing false starts a server without the project class, where projects can be kept only in
    // globals.
    explicit ProjectEmulator(bool projectClass = true) {
        emu::EmulatorOptions o;
        o.projectClass = projectClass;
        emulator = std::make_unique<emu::Emulator>(o);
        // The order matters: the emulator must be running before its port is read, and the address
        // must be complete before SetActive connects.
        emulator->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOut(1);
        cc.SetActive(true);
    }
    std::unique_ptr<TTarvelProject> Project(const std::string& name, Mode mode) {
        auto p = std::make_unique<TTarvelProject>(name, mode);
        // The project works through a borrowed pointer to `cc`, so it must not outlive this
        // object. The tests declare the emulator first for that reason.
        p->SetConnection(&cc);
        return p;
    }
    std::string Value(const std::string& e) { return cc.GetValue(e); }

    // Declared before the connection, so it is destroyed after it and the connection closes while
    // the server is still there.
    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

} // namespace

TEST(ProjectStore, SavedProjectsLoadEqualInEitherMode) {
    ProjectEmulator e;
    const struct {
        Mode save, load;
    } cases[] = {{Mode::Global, Mode::Global},
                 {Mode::ServerClass, Mode::ServerClass},
                 {Mode::Global, Mode::ServerClass},
                 {Mode::ServerClass, Mode::Global}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.save)) + " -> " + std::to_string(int(c.load)));
        // The quote in the name must be doubled inside a server string literal; a missed place
        // would break the request or reach another node.
        auto saved = e.Project("Sa\"les", c.save);
        FillFullProject(*saved);
        // The run of 16000 quotes grows to 32000 characters when each is doubled, so the picture
        // tests escaping and splitting together.
        saved->Images.GetItem(0).Stream = AllBytes() + std::string(16000, '"') + AllBytes();
        saved->Save(true);
        auto loaded = e.Project("Sa\"les", c.load);
        loaded->Load();
        EXPECT_EQ(Describe(*loaded), Describe(*saved));
    }
    // A second save with fewer pictures leaves no BLOB of the removed ones.
    for (Mode mode : {Mode::Global, Mode::ServerClass}) {
        auto p = e.Project("Pics", mode);
        FillFullProject(*p);
        p->Save(true);
        // $o with an empty last subscript gives the first one below the key, or an empty string if
        // there is none.
        EXPECT_NE(e.Value("$o(^BLOB(\"Pics.logo.bmp\",\"\"))"), "");
        p->Images.Clear();
        p->Save(true);
        EXPECT_EQ(e.Value("$o(^BLOB(\"Pics.logo.bmp\",\"\"))"), "");
        // The icon is still in the project, so its BLOB must survive the clean-up that removes the
        // image's.
        EXPECT_NE(e.Value("$o(^BLOB(\"Pics.app.ico\",\"\"))"), "");
        auto back = e.Project("Pics", mode);
        back->Load();
        EXPECT_EQ(back->Images.Count(), 0);
    }
}

TEST(ProjectStore, ClassListsLongerThanAServerStringAreSavedAndLoadedInPieces) {
    ProjectEmulator e;
    auto saved = e.Project("Big", Mode::ServerClass);
    for (int i = 0; i < 1500; ++i) {
        TFormItem& item = saved->Classes.Add();
        // Counting from 1000 keeps each name at 14 characters. With folders of 22 characters, the
        // 1500 items come to 54000 characters before any separators.
        item.Name = "User.Class" + std::to_string(1000 + i);
        item.Folder = "Sales\\Orders\\Archive\\" + std::to_string(i % 7);
    }
    saved->Save(true);
    for (Mode mode : {Mode::Global, Mode::ServerClass}) {
        auto loaded = e.Project("Big", mode);
        loaded->Load();
        EXPECT_EQ(Describe(*loaded), Describe(*saved));
    }
}

TEST(ProjectStore, ListedByTheServerDialogAndDeletedWithItsPictures) {
    for (bool projectClass : {true, false}) {
        // Each pass gets a fresh server, so the listing can be expected to hold exactly one
        // project.
        ProjectEmulator e(projectClass);
        const Mode mode = projectClass ? Mode::ServerClass : Mode::Global;
        auto p = e.Project("Sales", mode);
        FillFullProject(*p);
        p->Save(true);
        EXPECT_TRUE(p->ProjectExists("Sales"));
        EXPECT_FALSE(p->ProjectExists("Other"));

        std::vector<TCacheDialogItem> items;
        TServerDocumentLister(e.cc).List(".PRJ", "*", items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Caption, "Sales.prj");

        EXPECT_NE(e.Value("$o(^BLOB(\"Sales.logo.bmp\",\"\"))"), "");
        TTarvelProject::Delete(e.cc, "Sales", mode, 5);
        EXPECT_EQ(e.Value("$d(^TarvProject(\"Sales\"))"), "0");
        // Pictures live in ^BLOB, outside the project's own global, so their removal needs checks
        // of its own.
        EXPECT_EQ(e.Value("$o(^BLOB(\"Sales.logo.bmp\",\"\"))"), "");
        EXPECT_EQ(e.Value("$o(^BLOB(\"Sales.app.ico\",\"\"))"), "");
        EXPECT_FALSE(p->ProjectExists("Sales"));
    }
}

TEST(ProjectStore, WithoutTheProjectClassItsRequestsFail) {
    ProjectEmulator e(false);
    // Confirms first that the class is absent, so that the failure below has that cause.
    EXPECT_EQ(e.Value("##class(%CompiledClass).%ExistsId(\"%Library.TarvProject\")"), "0");
    auto p = e.Project("Sales", Mode::ServerClass);
    EXPECT_ANY_THROW(p->Save(true));
}
