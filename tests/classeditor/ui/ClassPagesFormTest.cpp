// The class pages' widgets over a class model, the server asked only for its datatype classes:
// the type boxes' list, what the controls show and give back, combos that keep values they have no item for,
// the method language, the override dialog, and the layout a reconnect gives the pages.

#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ClassDocuments.h"
#include "classeditor/ExplorerFixture.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/OverrideForm.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/ui/LookUpComboBox.h"
#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "serverlink/ListCodec.h"
#include "support/ClassPagesOnControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

// Answers only the type boxes' question for the server's datatype classes: the names gathered in
// one chunk, or the server's error when refused. Every other request is a test failure.
class DatatypeServer : public NoServer {
public:
    // Matches by prefix, since the rest of the command is of no interest here. Other commands go
    // on to NoServer, which fails the test.
    std::string Execute(const std::string& c) override {
        if (c.rfind("k CDATATYPES ", 0) != 0)
            return NoServer::Execute(c);
        // Counted before the refusal is checked, so a refused question counts as asked too.
        ++asked;
        if (refuse)
            throw EMConnectError("<CLASS DOES NOT EXIST>", 0);
        return {};
    }
    // The result is read as the number of chunks under n, then the chunks by number. There is one
    // chunk: the names encoded as list elements and joined, which is again a valid list.
    std::string GetValue(const std::string& e) override {
        if (e == "CDATATYPES(\"n\")")
            return "1";
        if (e == "CDATATYPES(1)") {
            std::string chunk;
            for (const std::string& name : names)
                chunk += TCacheList::EncodeString(name);
            return chunk;
        }
        return NoServer::GetValue(e);
    }
    // Removing the temporary array after reading is part of the question and therefore allowed;
    // other arrays are not.
    std::string Kill(const std::string& n) override {
        return n == "CDATATYPES" ? std::string() : NoServer::Kill(n);
    }

    std::vector<std::string> names = {"%Library.Integer"};
    bool refuse = false;
    int asked = 0;
};

class ClassPagesForm : public ::testing::Test {
protected:
    ClassPagesForm() {
        // The server must be in the host before the pages are built and shown, since showing a
        // type box asks it for datatypes.
        host.server = &server;
        tsDesign = PlaceEditorPagesOn(host, PC);
        editor = std::make_unique<TClassEditor>(host);
        pages = std::make_unique<TClassPagesForm>(host, *editor, TClassPagesPlaces{&PC, {}, {}});
        TClassExplorer& explorer = editor->Explorer();
        explorer.SetLifeCycle(&life);
        // The class has one property, one method and one parameter, so a test can open each of
        // those pages by caption.
        TCacheClass& cls = AddLoadedClass(explorer, "User.Form1", {"Edit1"}, {"Button1Click"});
        TCacheParameter& parameter = cls.AddParameter("P1");
        parameter.Flags = "LIST,EDIT";
        form = &cls;
        explorer.BuildClassTree();
        // This edition's tree has no parameter folder; the page is reached all the same.
        explorer.AddClassTreeNode(explorer.ClassNode("User.Form1"), form, imgNewMember, K::Parameter,
                                  &parameter);
    }
    // The pages are built on the editor and so go first. Both must be gone before the remaining
    // widgets are deleted. Pages still in the tab widget belong to it and go with PC; deleting
    // them here as well would free them twice.
    ~ClassPagesForm() override {
        pages.reset();
        editor.reset();
        // The Classes page; the editor pages go with the page control.
        for (QWidget* page : host.placedPages)
            if (PC.indexOf(page) < 0)
                delete page;
    }
    // Does what a click in the class tree leads to: the node becomes current and selected, then
    // its page is shown. The node is returned because Apply needs the same one to write the page
    // back.
    TClassTreeNode* Show(K kind, const std::string& caption) {
        TClassExplorer& explorer = editor->Explorer();
        TClassTreeNode* node = explorer.FindClassTreeNode(kind, "User.Form1", nullptr, caption);
        explorer.SetCurrentClassNode(node);
        explorer.ClassTree().SetSelected(node);
        pages->ShowNodePage(node);
        return node;
    }
    // Writes the shown page back into the model object behind the node.
    void Apply(TClassTreeNode* node) { editor->Explorer().ApplyNodePage(node); }

    ScriptedDialogs dialogs;
    DatatypeServer server;
    FakeHost host;
    FakeLifeCycle life;
    QTabWidget PC;
    QWidget* tsDesign;
    // Declared after the host and the tab widget, which they use, and with the pages last because
    // they refer to the editor.
    std::unique_ptr<TClassEditor> editor;
    std::unique_ptr<TClassPagesForm> pages;
    TCacheClass* form = nullptr;
};

// The server's datatypes are asked once, on the first page with a type box; a server that refuses
// the question leaves the loaded classes only, and is not asked again until the model is rebuilt.
TEST_F(ClassPagesForm, TypeBoxesHoldTheServersDatatypesAskedOnce) {
    Show(K::Property, "Edit1");
    Show(K::Method, "Button1Click");
    Show(K::Property, "Edit1");
    // Three pages with a type box were shown, two of them the property page, and the server was
    // asked once for both boxes.
    EXPECT_EQ(server.asked, 1);
    EXPECT_TRUE(pages->TypeCombo->Items().contains(QStringLiteral("%Library.Integer")));
    EXPECT_TRUE(pages->ReturnTypeCombo->Items().contains(QStringLiteral("%Library.Integer")));

    server.refuse = true;
    static_cast<TClassPages&>(*pages).ClassModelCleared(); // as the explorer does on a rebuild
    Show(K::Property, "Edit1");
    Show(K::Property, "Edit1");
    // One question came from the first part and one from the refused attempt. The second Show adds
    // none, so a failure is remembered just as an answer is.
    EXPECT_EQ(server.asked, 2);
    EXPECT_FALSE(pages->TypeCombo->Items().contains(QStringLiteral("%Library.Integer")));
    EXPECT_TRUE(pages->TypeCombo->Items().contains(QStringLiteral("User.Form1")));
}

TEST_F(ClassPagesForm, CombosKeepValuesTheyHaveNoItemFor) {
    // These values have no entry in the lists of their boxes. A box that simply fell back to an
    // entry it knows would change the method on the next apply.
    TCacheMethod& m = form->Methods[0];
    m.Language = "basic";
    m.CodeMode = "expression"; // the code-mode combo has no items before a reconnect
    m.SoapBodyUse = "odd";
    form->Properties[0].Cardinality = "several";
    TClassTreeNode* method = Show(K::Method, "Button1Click");
    EXPECT_EQ(pages->cbMethodLang->currentText(), "basic");
    EXPECT_EQ(pages->CodeModeCB->currentText(), "expression");
    // Nothing was edited, so the page is marked by hand to make the apply a real one. The unlisted
    // values must come through it unchanged.
    pages->SetModifiedFlag(true);
    Apply(method);
    EXPECT_EQ(m.Language, "basic");
    EXPECT_EQ(m.CodeMode, "expression");
    EXPECT_EQ(m.SoapBodyUse, "odd");

    // The passing item goes with the next method.
    m.Language = "cache";
    Show(K::Method, "Button1Click");
    // Basic was added to the list only to show the earlier value; it must not stay as a choice for
    // other methods.
    EXPECT_EQ(pages->cbMethodLang->findText("basic"), -1);
    EXPECT_EQ(pages->cbMethodLang->currentText(), "cache");

    TClassTreeNode* property = Show(K::Property, "Edit1");
    EXPECT_EQ(pages->cmbCardinality->currentText(), "several");
    pages->SetModifiedFlag(true);
    Apply(property);
    EXPECT_EQ(form->Properties[0].Cardinality, "several");

    TClassTreeNode* parameter = Show(K::Parameter, "P1");
    // No entry is selected, yet the text is there: an editable box can hold a text outside its
    // list, which here is a combination of two flags.
    EXPECT_EQ(pages->cbParamFlags->currentIndex(), -1);
    EXPECT_EQ(pages->cbParamFlags->currentText(), "LIST,EDIT");
    pages->SetModifiedFlag(true);
    Apply(parameter);
    EXPECT_EQ(form->Parameters[0].Flags, "LIST,EDIT");
}

TEST_F(ClassPagesForm, MethodPageShowsPrototypeCodeAndLanguageRules) {
    TCacheMethod& m = form->Methods[0];
    m.FormalSpec = "Args:%String";
    m.Code = {" ;Beginning of user code", " w 1", " ;End of user code"};
    Show(K::Method, "Button1Click");
    EXPECT_EQ(pages->ParamsEdit->text(), "Args:%String");
    EXPECT_EQ(pages->lblPrototype->text(), "User.Form1.Button1Click(Args:%String)");
    // The code lines are joined with a carriage return and line feed, without one after the last
    // line.
    EXPECT_EQ(pages->CodeEditor->text(), " ;Beginning of user code\r\n w 1\r\n ;End of user code");
    EXPECT_TRUE(pages->CodeEditor->HighLighter() == &pages->CacheHighlighter());
    // Filling the controls also changes them, but that must not count as an edit by the user.
    EXPECT_FALSE(pages->PageModified());

    pages->cbMethodLang->setCurrentText("javascript");
    // Choosing from code does not run the click handler, so both handlers are called in turn.
    // Javascript makes the method a client and web method and rules out a class method.
    pages->cbMethodLangClick();
    pages->cbMethodLangChange();
    EXPECT_TRUE(pages->isClientMethod->isChecked());
    EXPECT_TRUE(pages->isWebMethod->isChecked());
    EXPECT_FALSE(pages->isClassMethod->isChecked());
    EXPECT_TRUE(pages->CodeEditor->HighLighter() == &pages->CacheHighlighter());
    EXPECT_TRUE(pages->PageModified());

    // The caret stays where it was put, without marking the page.
    pages->SetModifiedFlag(false);
    pages->SetMethodCaretOffset(5);
    EXPECT_EQ(pages->MethodCaretOffset(), 5);
    // An offset past the end is cut down to the length of the text.
    pages->SetMethodCaretOffset(100000);
    EXPECT_EQ(pages->MethodCaretOffset(), pages->CodeEditor->length());
    EXPECT_FALSE(pages->PageModified());
}

TEST_F(ClassPagesForm, ClassTypeIsTakenOnlyWhenTheUserChoseIt) {
    form->Persistent = true;
    TClassTreeNode* node = Show(K::Class, "User.Form1");
    // The form's two items cannot show "persistent".
    EXPECT_EQ(pages->rgClassType->ItemIndex(), -1);
    // With the page marked, the apply writes it back. No item is selected, and that must not be
    // read as a choice of none, or the class would lose its persistent type.
    pages->SetModifiedFlag(true);
    Apply(node);
    EXPECT_TRUE(form->Persistent);
    EXPECT_FALSE(form->Serial);
}

TEST_F(ClassPagesForm, ReconnectAddsItemsAndAnOlderServerKeepsThem) {
    // Joins the entries into one text, so a single comparison covers their number, order and
    // wording.
    auto items = [](const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts.join(QLatin1Char('|'));
    };
    // The state before any reconnect: the panel is hidden and the code-mode box is empty, so what
    // is found later was added by the version step.
    EXPECT_EQ(pages->Panel11->height(), 8);
    EXPECT_TRUE(pages->Panel26->isHidden());
    EXPECT_EQ(pages->CodeModeCB->count(), 0);
    // Number and major version are set together before the call, because the layout is worked out
    // from the host's values.
    host.versionNumber = 4.2;
    host.major = 4;
    pages->ApplyServerVersionToPages();
    EXPECT_FALSE(pages->Panel26->isHidden());
    EXPECT_FALSE(pages->Panel11->isHidden());
    EXPECT_EQ(items(pages->ClassChecks),
              "Abstract|Datatype|Final|System|Hidden|Dynamic|No Context|Procedure Block");
    EXPECT_EQ(pages->rgClassType->Items().join(QLatin1Char('|')), "none|serial|persistent|datatype|view");
    EXPECT_EQ(pages->CodeModeCB->count(), 4);

    // Going back to 4.1 hides the version panels, but entries added to the check lists stay, with
    // the same eight class checks as before. The class types are handled differently: view is
    // taken out again.
    host.versionNumber = 4.1;
    pages->ApplyServerVersionToPages();
    for (QWidget* panel : {pages->Panel11, pages->Panel25, pages->Panel32, pages->Panel26, pages->Panel20})
        EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(items(pages->ClassChecks),
              "Abstract|Datatype|Final|System|Hidden|Dynamic|No Context|Procedure Block");
    EXPECT_EQ(items(pages->ChecksLB),
              "Private|Final|Class Method|SQL Stored Procedure|Not For Property|Not Inheritable|Web Method|"
              "Abstract Method|Procedure Block|Server Only");
    EXPECT_EQ(pages->rgClassType->Items().join(QLatin1Char('|')), "none|serial|persistent|datatype");
    EXPECT_EQ(pages->gbProjection->height(), 82);
}

TEST_F(ClassPagesForm, OverrideDialogEditors) {
    host.versionNumber = 5.0;
    // The type index and the flags together pick the editor: index 3 gives the enumeration box
    // with ENUM and the integer editor without it. The last column is what comes back, which
    // differs from the input where the editor normalises it: true becomes 1, and abc in an integer
    // field becomes 0.
    const struct {
        int typeIndex;
        const char* flags;
        const char* name;
        const char* value;
        const char* back;
    } cases[] = {
        {3, "ENUM", "ValueEditEnum", "CHOICE", "CHOICE"},
        {0, "", "ValueEditString", "abc", "abc"},
        {1, "", "ValueEditText", "two\nlines", "two\nlines"},
        {1, "", "ValueEditText",
         "no\xA0"
         "break",
         "no\xA0"
         "break"},
        {2, "", "ValueEditBool", "0", "0"},
        {2, "", "ValueEditBool", "true", "1"},
        {3, "", "ValueEditInteger", "abc", "0"},
        {4, "", "ValueEditNumber", "1.5", "1.5"},
        {5, "", "ValueEditCOS", " s x=1", " s x=1"},
        {6, "", "ValueEditSQL", "SELECT 1", "SELECT 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOverrideForm dialog;
        // The third argument lists the choices for the enumeration editor; the other cases pass it
        // too and do not use it in their result.
        dialog.SetParameterType(c.typeIndex, c.flags, "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP");
        ASSERT_NE(dialog.Editor(), nullptr);
        EXPECT_EQ(dialog.Editor()->objectName(), c.name);
        dialog.SetValue(c.value);
        EXPECT_EQ(dialog.GetValue(), c.back);
        // The box starts out unticked, so running its handler closes the editor. Ticking it and
        // running the handler again opens it, so the editor's state follows the tick.
        dialog.OverrideCBClick();
        EXPECT_FALSE(dialog.Editor()->isEnabled());
        dialog.OverrideCB->setChecked(true);
        dialog.OverrideCBClick();
        EXPECT_TRUE(dialog.Editor()->isEnabled());
    }
}

TEST_F(ClassPagesForm, OverridingAParameterRowMarksItAndTheApplyWritesIt) {
    // The property's type must be a loaded datatype class with the parameter, as that is where the
    // row's default of 50 comes from.
    TCacheClass& type = AddLoadedClass(editor->Explorer(), "%Library.String");
    type.Datatype = true;
    TCacheParameter& maxlen = type.AddParameter("MAXLEN");
    maxlen.Default = "50";
    maxlen.Type = "INTEGER";
    TCacheProperty& p = form->Properties[0];
    p.Type = "%Library.String";
    TClassTreeNode* node = Show(K::Property, "Edit1");
    // The rows come once the selection has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->ParamsView->topLevelItemCount() > 0; }, 5000));
    ASSERT_EQ(pages->ParamsView->topLevelItemCount(), 14);
    QTreeWidgetItem* row = pages->ParamsView->findItems("MAXLEN", Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), "50");
    // The number stored in the row tells whether its value is overridden: 0 for the type's
    // default, 1 for a value of the property's own.
    EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), 0);

    // The double click opens a modal dialog and does not return until it closes, so the steps
    // inside it are queued first and find it as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TOverrideForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Value of 'MAXLEN'");
        EXPECT_FALSE(dialog->OverrideCB->isChecked());
        dialog->OverrideCB->setChecked(true);
        // The handler is run after ticking because the value editor stays disabled until then.
        dialog->OverrideCBClick();
        qobject_cast<QDoubleSpinBox*>(dialog->Editor())->setValue(80);
        dialog->accept();
    });
    pages->ParamsView->setCurrentItem(row);
    pages->ParamsViewDblClick();
    EXPECT_EQ(row->text(1), "80");
    EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_TRUE(pages->PageModified());
    Apply(node);
    // Only the overridden row is written; the other 13 rows leave no entry.
    EXPECT_EQ(p.Parameters, (TStringList{"MAXLEN=80"}));
}

TEST_F(ClassPagesForm, EveryEditingControlIsOfferedToTheReadOnlySwitchInItsOrder) {
    const std::vector<QObject*> controls = pages->ClassControls();
    ASSERT_FALSE(controls.empty());
    // The first and last controls pin down the two ends of the order.
    EXPECT_EQ(controls.front(), pages->PNameEdit);
    EXPECT_EQ(controls.back(), pages->QueryEditor);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ASSERT_NE(controls[i], nullptr) << i;
        // Compares each control with those before it, so a control listed twice is caught.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(controls[i], controls[j]) << i;
    }
    // The explorer reaches the pages through their base type and must get the same controls in the
    // same order.
    EXPECT_EQ(editor->Explorer().Pages().ClassControls(), controls);
}

TEST_F(ClassPagesForm, AReadOnlyClassMakesThePagesControlsReadOnlyAndBack) {
    TClassDocuments documents(editor->Explorer());
    // A control with a read-only state of its own gets it; any other is disabled.
    const auto locked = [](const QObject* c) {
        // The property is looked up by name because the controls have different types. One with a
        // readOnly property is judged by it, any other by being disabled.
        return c->metaObject()->indexOfProperty("readOnly") >= 0 ? c->property("readOnly").toBool()
                                                                 : !c->property("enabled").toBool();
    };
    // Checked by name as well, so a control missing from ClassControls would still be noticed
    // here.
    QWidget* const samples[] = {pages->PNameEdit, pages->cbRelationship, pages->CodeEditor,
                                pages->QueryEditor};
    // Locking comes first and unlocking second, on the same controls, so the second pass shows
    // that the change is fully undone.
    for (const bool readOnly : {true, false}) {
        documents.SetObjectReadOnly("User.Form1", TDocumentType::Class, readOnly);
        for (const QObject* control : pages->ClassControls())
            EXPECT_EQ(locked(control), readOnly) << control->objectName().toStdString();
        for (const QObject* control : samples)
            EXPECT_EQ(locked(control), readOnly) << control->objectName().toStdString();
        // The list pages' pop-up items, which the class editor registers itself, go with them.
        EXPECT_EQ(editor->Property1->isEnabled(), !readOnly);
    }
    // Confirms that the combo box has no read-only state, so the samples cover both ways of
    // locking.
    EXPECT_FALSE(pages->cbRelationship->metaObject()->indexOfProperty("readOnly") >= 0);
}

TEST_F(ClassPagesForm, LeavingTheDesignWithChangesClosesItsEditorWindowsBeforeWritingItBack) {
    // Records the calls as text, so that their order is checked along with their number.
    struct Designer : TClassDesigner {
        bool DesignModified() const override { return modified; }
        void CloseEditorWindows() override { steps += "close;"; }
        void SaveDesignToClass() override { steps += "save;"; }
        bool modified = false;
        std::string steps;
    } designer;
    editor->Explorer().SetDesigner(&designer);
    for (const bool modified : {false, true}) {
        designer.modified = modified;
        designer.steps.clear();
        // The design page has to be current first, because it is the move away from it that starts
        // the closing and saving. Without changes, neither step is taken.
        PC.setCurrentWidget(tsDesign);
        PC.setCurrentWidget(pages->tsClass);
        // Closing comes before saving, so that what is still open in the editor windows can go
        // into the design first.
        EXPECT_EQ(designer.steps, modified ? "close;save;" : "") << modified;
        EXPECT_EQ(PC.currentWidget(), pages->tsClass);
    }
    // Leaving another page leaves the design alone.
    designer.steps.clear();
    // The change flag is still set from the last round, so the empty record comes from the page
    // that was left and not from an unchanged design.
    PC.setCurrentWidget(pages->tsMethod);
    EXPECT_EQ(designer.steps, "");
    // The designer is local to this test while the editor lives on until the fixture is torn down,
    // so the pointer must be taken back before it goes.
    editor->Explorer().SetDesigner(nullptr);
}

// Byte 0xA0 is the code page's no-break space: a description shown and applied unchanged comes
// back with it, not with a blank.
TEST_F(ClassPagesForm, DescriptionsComeBackByteForByteFromEveryPage) {
    // Split after the first escape, because b is a hex digit and would be read as part of it. Two
    // special blanks at the end also show that nothing is trimmed.
    const std::string text = "a\xA0"
                             "b\xA0\xA0";
    // Holds a pointer to the description in the model, so the loop can set it before the page is
    // shown and read the same field after the apply.
    struct Case {
        K kind;
        const char* caption;
        std::string* description;
    } cases[] = {
        {K::Class, "User.Form1", &form->Description},
        {K::Property, "Edit1", &form->Properties[0].Description},
        {K::Method, "Button1Click", &form->Methods[0].Description},
        {K::Parameter, "P1", &form->Parameters[0].Description},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        *c.description = text;
        TClassTreeNode* node = Show(c.kind, c.caption);
        // Marked by hand, because nothing is edited and the text still has to make the way back
        // from the control into the model.
        pages->SetModifiedFlag(true);
        Apply(node);
        EXPECT_EQ(*c.description, text);
    }
}

} // namespace
