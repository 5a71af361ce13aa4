// Form classes installed from a binary project file through the main window's class handler: a
// current design is generated (its handlers get the event's header, their code kept), an older
// one takes the project's image in place of the name it held; both become form classes of the
// window, in its tree and on the server. A class another session edits is not written and the
// import says it failed. The "Open Project" dialog the window makes at start lists the
// namespace's projects.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "designer/DesignText.h"
#include "designer/GeneratorFixtures.h"
#include "designer/PictureFixtures.h"
#include "designer/Pictures.h"
#include "integration/DemoWindow.h"
#include "projects/FakeClassList.h"
#include "projects/Project.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectImport.h"
#include "projects/ui/ProjectImportWizard.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"

#include <QDialog>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr char kProject[] = "Forms";

class FormProjectImport : public DemoWindowTest {
protected:
    // A project of USER with the image Logo and two form classes, written as a binary file.
    void SetUp() override {
        DemoWindowTest::SetUp();
        logo = WriteBitmapFile(Picture(6, 4, [](int x, int) { return x < 3 ? 0xFF0000u : 0x0000FFu; }));
        TTarvelProject project(kProject, TProjectStorageMode::Global);
        project.SetConnection(&dm->CC);
        project.SetServerVersion(5);
        project.FindOrAddImageItem("Logo").Stream = logo;
        project.FindOrAddClassItem("User.NewForm");
        project.FindOrAddClassItem("User.OldForm");
        project.Save(true);

        // Current: its click handler holds user code under a header the event does not have.
        TCacheClass& current = Form("User.NewForm");
        TCacheMethod& click = current.AddMethod("Button1Click");
        click.FormalSpec = "Args:%String";
        click.Code = {" ;stale", " ;Beginning of user code", " s ^Clicked=1", " ;End of user code", " q"};
        Generate(current,
                 DesignOf({"object DesignForm: TDesignForm", "  Caption = 'New'", "  object Button1: CButton",
                           "    Caption = 'Go'", "    OnClick = Button1Click", "  end", "end"}));
        ASSERT_TRUE(current.FindProperty("TarvelDesignVersion"));
        current.FindMethod("Button1Click")->Code.Set(0, " ;stale");
        // Older: the picture names the project's image.
        Form("User.OldForm").Design =
            DesignOf({"object DesignForm: TDesignForm", "  Caption = 'Old'", "  object Image1: CImage",
                      "    Picture.Data = 'Logo'", "  end", "end"});

        TBlobTransfer blobs(dm->CC);
        TSPFExportSource source{blobs, classes, nullptr};
        QFile file(dir.filePath("forms.spf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ExportSPF(file, source, kProject, {"Logo"}, {"User.NewForm=new", "User.OldForm=old"});
    }

    TCacheClass& Form(const std::string& name) {
        auto c = NewFormClass();
        c->SetClassName(name);
        TCacheClass& added = *c;
        classes.classes[name] = std::move(c);
        return added;
    }

    // Runs the import with the window's handler; answers the status log.
    std::vector<std::string> Import() {
        TProjectImport job(dm->CC, form->ServerMajorVersion());
        job.OnImportClass = [this](TProjectImport& sender, TTarvelProject& project, int kind,
                                   std::unique_ptr<TCacheClass> cls) {
            return form->ImportProjectClass(sender, project, kind, std::move(cls));
        };
        EXPECT_TRUE(job.ReadProjectFile(dir.filePath("forms.spf").toStdString()));
        job.CollectSelection();
        try {
            job.Run(false, "");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        return job.StatusLines();
    }

    // The class as the server holds it.
    std::unique_ptr<TCacheClass> OnServer(const std::string& name) {
        auto c = std::make_unique<TCacheClass>();
        c->SetClassName(name);
        c->HasDesign = true;
        classmodel::TClassServer(dm->CC, *c).Load(false);
        return c;
    }
    bool OnServerAtAll(const std::string& name) {
        return dm->CC.GetValue("$d(^oddDEF(\"" + name + "\"))") != "0";
    }

    std::string logo;
    FakeClassList classes;
};

TEST_F(FormProjectImport, FormClassesAreGeneratedOrUpgradedRegisteredAndSaved) {
    const std::vector<std::string> log = Import();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Project was successfully imported!");

    for (const char* name : {"User.NewForm", "User.OldForm"}) {
        SCOPED_TRACE(name);
        const TCacheClass* shown = Explorer().FindRegisteredClass(name);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->HasDesign);
        EXPECT_FALSE(shown->Modified);
        EXPECT_TRUE(Explorer().Classes().IsFormClassName(name));
        EXPECT_NE(Explorer().ClassNode(name), nullptr);
    }
    // The project's image was only lent to the upgrade: the class does not keep it as a stream.
    const TCacheClass& upgraded = *Explorer().FindRegisteredClass("User.OldForm");
    for (int i = 0; i < upgraded.StreamItems.Count(); ++i)
        EXPECT_NE(upgraded.StreamItems[i].Name, "Logo");

    // The handler has the event's header again and keeps its code, in the tree and on the server.
    EXPECT_NE(Node(TClassNodeKind::Method, "User.NewForm", "Button1Click"), nullptr);
    const auto current = OnServer("User.NewForm");
    const TCacheMethod* click = current->FindMethod("Button1Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Code,
              (TStringList{" ; Args format: $lb(Sender)", " n Sender",
                           " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))",
                           " ;Beginning of user code", " s ^Clicked=1", " ;End of user code", " q"}));
    EXPECT_NE(current->Design.find("OnClick = Button1Click"), std::string::npos);

    // The upgrade: the design holds the image's picture, and the class is of the current format.
    const auto older = OnServer("User.OldForm");
    EXPECT_TRUE(older->FindProperty("TarvelDesignVersion"));
    const auto design = ReadDesignText(older->Design);
    const TDesignObject* image = design->Find("Image1");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->Value("Picture.Data"), nullptr) << older->Design;
    const std::string data = image->Value("Picture.Data")->Text;
    // The class name, the length of the bitmap file, the file.
    ASSERT_EQ(data.substr(0, 8), "\x07TBitmap");
    const TPixelImage picture = ReadBitmapFile(data.substr(12));
    EXPECT_EQ(picture.Width, 6);
    EXPECT_EQ(picture.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picture.At(5, 3), 0xFF0000FFu);
}

TEST_F(FormProjectImport, AClassAnotherSessionEditsIsNotWrittenAndTheImportFails) {
    TMConnect other;
    OpenOtherSession(other, *emulator);
    other.Execute("Lock +^oddDEF(\"User.OldForm\"):0");

    const std::vector<std::string> log = Import();
    other.Execute("Lock -^oddDEF(\"User.OldForm\")");
    other.SetActive(false);

    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Project imported failed!");
    EXPECT_NE(
        std::find(log.begin(), log.end(), "Class 'User.OldForm' was not imported: its edit lock was refused"),
        log.end());
    EXPECT_TRUE(std::any_of(dialogs.shown.begin(), dialogs.shown.end(), [](const auto& m) {
        return m.text == "Can not edit class \"User.OldForm\" - it is being edited by another user.";
    }));
    EXPECT_EQ(Explorer().FindRegisteredClass("User.OldForm"), nullptr);
    EXPECT_FALSE(OnServerAtAll("User.OldForm"));
    EXPECT_NE(Explorer().FindRegisteredClass("User.NewForm"), nullptr);
    EXPECT_TRUE(OnServerAtAll("User.NewForm"));
}

TEST_F(FormProjectImport, TheOpenProjectDialogListsTheNamespacesProjects) {
    std::vector<TOpenProjectForm*> made;
    for (QDialog* d : form->findChildren<QDialog*>())
        if (auto* open = dynamic_cast<TOpenProjectForm*>(d))
            made.push_back(open);
    ASSERT_EQ(made.size(), 1u);
    TOpenProjectForm& dialog = *made.front();
    TTarvelProject second("A \"quoted\" one", TProjectStorageMode::Global);
    second.SetConnection(&dm->CC);
    second.SetServerVersion(5);
    second.Save(true);

    dialog.FillProjects(dm->CC);
    std::vector<std::string> listed;
    for (int i = 0; i < dialog.lvProjects->topLevelItemCount(); ++i)
        listed.push_back(dialog.lvProjects->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"A \"quoted\" one", kProject}));
    EXPECT_EQ(dialog.ProjectName(), "");
    dialog.lvProjects->setCurrentItem(dialog.lvProjects->topLevelItem(1));
    EXPECT_EQ(dialog.ProjectName(), kProject);
    // A second fill starts afresh.
    dialog.FillProjects(dm->CC);
    EXPECT_EQ(dialog.lvProjects->topLevelItemCount(), 2);
}

} // namespace
