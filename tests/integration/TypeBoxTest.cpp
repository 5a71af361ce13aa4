// The property page's Type box against the emulator's demo namespace, offscreen: the server's
// datatype classes are offered though none is loaded, a short name typed completes to the full
// one, and the type saved and read back from the server is the type the box shows.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "frame/ui/LookUpComboBox.h"
#include "integration/DemoWindow.h"

#include <QLineEdit>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

class DemoTypeBox : public DemoWindowTest {
protected:
    // How often the transcript holds the text.
    int Sent(const std::string& text) const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
    std::unique_ptr<TCacheClass> Reread() {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName("User.DemoForm");
        classmodel::TClassServer(dm->CC, *cls).Load(false);
        return cls;
    }
    // A new property of the demo form, its page shown.
    void NewProperty() {
        Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
        form->ClassEditor().NewProperty2->trigger();
        QApplication::processEvents();
        ASSERT_NE(Node(K::Property, "User.DemoForm", "NewProperty1"), nullptr);
        ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::PropertyBasic));
    }
    // Types the text into the box, all of it replaced, as a user does; then Tab leaves the box.
    void TypeAndLeave(const QString& typed) {
        TLookUpComboBox* box = form->ClassPages().TypeCombo;
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    void SaveWithCtrlF2() {
        TClassTreeView* tree = form->ClassEditor().ClassTree;
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2, Qt::ControlModifier);
        QApplication::processEvents();
    }
};

constexpr char kDatatypeQuery[] = "%Dictionary.ClassDefinition:Summary";

TEST_F(DemoTypeBox, TheServersDatatypesAreListedFromOneQuery) {
    NewProperty();
    const QStringList items = form->ClassPages().TypeCombo->Items();
    for (const char* type : {"%Library.Boolean", "%Library.Integer", "%Library.Status", "%Library.String"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(type))) << type;
    // Not loaded: the class list holds the form class, its supers and the types its pages read.
    EXPECT_EQ(form->FindClass("%Library.Integer"), nullptr);
    const int delimiter = static_cast<int>(items.indexOf(form->ClassPages().TypeCombo->Delimiter()));
    ASSERT_GT(delimiter, 0);
    EXPECT_EQ(items.mid(0, delimiter).join(QLatin1Char('|')),
              "%Library.Boolean|%Library.Integer|%Library.Status|%Library.String");
    EXPECT_TRUE(items.mid(delimiter).contains(QStringLiteral("%Library.Integer")));

    // Other property pages and a second new property ask nothing more.
    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    Click(Node(K::Property, "User.DemoForm", "NewProperty1"));
    EXPECT_EQ(Sent(kDatatypeQuery), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// What the box shows after it is left is what the save writes and the server gives back.
TEST_F(DemoTypeBox, TheTypeShownIsTheTypeSaved) {
    const struct {
        const char* typed;
        const char* type;
    } cases[] = {
        {"%Int", "%Library.Integer"},     // a short name completes to the full one
        {"%Integer", "%Library.Integer"}, // typed whole
        {"%Library.Boolean", "%Library.Boolean"},
        {"%library.status", "%Library.Status"}, // the item's own spelling
    };
    NewProperty();
    TClassPagesForm& pages = form->ClassPages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Click(Node(K::Property, "User.DemoForm", "NewProperty1"));
        TypeAndLeave(QString::fromLatin1(c.typed));
        EXPECT_EQ(pages.TypeCombo->Text(), c.type);
        SaveWithCtrlF2();
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        EXPECT_EQ(pages.TypeCombo->Text(), c.type);
        const auto back = Reread();
        const TCacheProperty* p = back->FindProperty("NewProperty1");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Type, c.type);
    }
    EXPECT_EQ(Sent(kDatatypeQuery), 1);
}

// While typing, the short name shows as the full name with the rest selected, so the next key
// goes on typing it.
TEST_F(DemoTypeBox, ShortNameCompletesWhileTyping) {
    NewProperty();
    QLineEdit* edit = form->ClassPages().TypeCombo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("%Int"));
    EXPECT_EQ(edit->text(), "%Library.Integer");
    EXPECT_EQ(edit->selectedText(), "eger");
    QTest::keyClicks(edit, QStringLiteral("e"));
    EXPECT_EQ(edit->text(), "%Library.Integer");
    EXPECT_EQ(edit->selectedText(), "ger");
}

} // namespace
