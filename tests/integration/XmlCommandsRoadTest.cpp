// Classes carried between two namespaces by the window's own commands, over real connections:
// Export Selected on the class page writes the demo form, the demo persistent class and a class
// with a member of every kind into one XML file from namespace A; the XML import command of a
// window on namespace B reads that file and saves them; loaded from B again each is A's class but
// for the file's documented losses and what a save and reload give otherwise.

#include "classeditor/ClassListService.h"
#include "classeditor/ui/ImportCdlForm.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "classmodel/EveryKind.h"
#include "integration/DemoWindow.h"
#include "integration/SameModel.h"
#include "mainwindow/ui/Commands.h"
#include "output/ui/OutputWindow.h"
#include "projects/XmlClass.h"
#include "projects/XmlLayer.h"
#include "projects/XmlLosses.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The server file dialog: takes the typed names, as a user types them.
class TypedNames : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override {
        if (names.empty())
            return false;
        model.FileNameText = names.front();
        names.pop_front();
        return model.OK();
    }
    std::deque<std::string> names;
};

std::unique_ptr<TCacheClass> Load(TMConnect& cc, const std::string& name, bool form) {
    auto c = std::make_unique<TCacheClass>();
    c->SetClassName(name);
    c->HasDesign = form;
    classmodel::TClassServer(cc, *c).Load(false);
    return c;
}

bool Exists(TMConnect& cc, const std::string& name) {
    return cc.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"" + name + "\")") == "1";
}

const struct {
    const char* name;
    bool form;
} kClasses[] = {{"User.DemoForm", true}, {"User.Person", false}, {"User.Every", false}};

class XmlCommandsRoad : public DemoWindowTest {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        o.namespaces = {"A", "B"};
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        Open(a, "A");
        Open(b, "B");
        TCacheClass every;
        FillEveryKind(every);
        every.System = false;
        ASSERT_TRUE(classmodel::TClassServer(a, every).Save());
        for (const auto& c : kClasses) {
            if (!Exists(b, c.name))
                continue;
            TCacheClass gone;
            gone.SetClassName(c.name);
            classmodel::TClassServer(b, gone).DeleteClass(false);
            ASSERT_FALSE(Exists(b, c.name)) << c.name;
        }
        SetCacheDialogWindow(&typed);
    }
    void TearDown() override {
        SetCacheDialogWindow(nullptr);
        DemoWindowTest::TearDown();
    }

    void Open(TMConnect& c, const std::string& ns) {
        c.SetHost("127.0.0.1");
        c.SetServerPort(emulator->Port());
        c.SetNameSpace(ns);
        c.SetTimeOutMilliseconds(60000);
        c.SetActive(true);
    }
    // The program's window on the namespace, the one before it closed first.
    void OpenWindow(const std::string& ns, const std::string& startClass) {
        form.reset();
        dm.reset();
        dialog.values.Host = "127.0.0.1";
        dialog.values.Port = std::to_string(emulator->Port());
        dialog.values.NameSpace = ns;
        dialog.values.TimeOut = "1";
        dialog.values.ClassName = startClass;
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = MakeWindow();
        form->show();
        QApplication::processEvents();
    }
    void Run(TCommandId id) {
        QAction* action = form->Commands()->Action(id);
        ASSERT_TRUE(action->isEnabled()) << CommandInfo(id).name;
        action->trigger();
        QApplication::processEvents();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> lines;
        const QListWidget* list = form->OutputWindow().MessagesLB;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    TMConnect a, b;
    TypedNames typed;
};

TEST_F(XmlCommandsRoad, ExportSelectedFromOneNamespaceAndImportIntoAnotherKeepEachClass) {
    OpenWindow("A", "User.DemoForm");
    // The export takes classes from the window's class list: the two others are opened first.
    form->ClassList().LoadClass("User.Person", false);
    form->ClassList().LoadClass("User.Every", false);
    const std::string file = dir.filePath(QStringLiteral("classes.xml")).toStdString();
    typed.names = {"User.DemoForm.cls\tUser.Person.cls\tUser.Every.cls"};
    dialogs.files = {file};
    Run(TCommandId::ExportSelected);
    ASSERT_FALSE(Messages().empty());
    ASSERT_EQ(Messages().back(), "Export complete") << ::testing::PrintToString(Messages());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;

    std::string bytes;
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll().toStdString();
    }
    pugi::xml_document parsed;
    ASSERT_TRUE(XmlParseDocument(bytes, parsed));
    std::vector<std::unique_ptr<TCacheClass>> fromA, read;
    TXmlElement e = XmlExportRoot(parsed).child("Class");
    for (const auto& c : kClasses) {
        fromA.push_back(Load(a, c.name, c.form));
        ASSERT_TRUE(e) << c.name;
        read.push_back(std::make_unique<TCacheClass>());
        TXmlLog log;
        ASSERT_TRUE(XmlImportClass(e, *read.back(), &log)) << c.name;
        e = e.next_sibling("Class");
    }
    EXPECT_FALSE(e) << "one element per chosen class";
    ASSERT_FALSE(fromA[0]->Design.empty());

    OpenWindow("B", "");
    dialogs.fileLists.push_back({file});
    std::vector<std::string> rows;
    // Three rows: the selection dialog comes up, and OK takes them all.
    QTimer::singleShot(0, [&] {
        auto* selection = qobject_cast<TImportCDLForm*>(QApplication::activeModalWidget());
        ASSERT_NE(selection, nullptr);
        for (int i = 0; i < selection->ItemCount(); ++i)
            rows.push_back(std::to_string(selection->ItemKind(i)) + " " +
                           selection->ItemSource(i).toStdString());
        selection->Button3->click();
    });
    Run(TCommandId::ImportXML);
    EXPECT_EQ(rows, std::vector<std::string>(3, "0 " + file));
    ASSERT_EQ(Messages().back(), "Import complete") << ::testing::PrintToString(Messages());

    for (std::size_t i = 0; i < std::size(kClasses); ++i) {
        SCOPED_TRACE(kClasses[i].name);
        ASSERT_TRUE(Exists(b, kClasses[i].name));
        // What the file holds is A's class but for the documented losses ...
        xmltest::ExpectSameButTheLosses(*fromA[i], *read[i]);
        // ... and B holds what the file holds.
        const auto inB = Load(b, kClasses[i].name, kClasses[i].form);
        ExpectSameModel(*read[i], *inB, kClasses[i].form ? TSave::FormClass : TSave::Full);
        EXPECT_EQ(inB->Design, fromA[i]->Design);
    }
}

} // namespace
