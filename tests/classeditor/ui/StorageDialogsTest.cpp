// The Storage page and the storage editors driven as a user would, over a class model without a
// server: the grid, the buttons, the storage dialog's nodes and global reference, the SQL editor's
// conditions and version panels; a dialog that is cancelled leaves the class as it was.

#include "classeditor/ExplorerFixture.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/SQLStorageForm.h"
#include "classeditor/ui/StorageForm.h"
#include "classeditor/ui/StoragePageForm.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/ui/LookUpComboBox.h"
#include "frame/ui/RadioGroup.h"
#include "support/ClassPagesOnControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

// Runs the Storage page and its two editors against one loaded class, Sample.Person, with fake
// host, life cycle and message boxes. The fixture builds the explorer, the pages and the class,
// then shows the class on the page. Tests click the page's buttons or call its handlers and look
// at the grid, the class model and the modified flags. The page opens its editors through the
// ExecDialog hook, which the tests replace with a function that works on the dialog directly and
// returns its result, so no modal loop runs. Answers for message boxes must be queued in dialogs
// before the click that asks.
class StorageUi : public ::testing::Test {
protected:
    StorageUi() {
        tsDesign = PlaceEditorPagesOn(host, PC);
        editor = std::make_unique<TClassEditor>(host);
        pages = std::make_unique<TClassPagesForm>(host, *editor, TClassPagesPlaces{&PC, {}, {}});
        grid = Page().FStorageGrid;
        pages->ApplyServerVersionToPages();
        TClassExplorer& explorer = editor->Explorer();
        explorer.SetLifeCycle(&life);
        cls = &AddLoadedClass(explorer, "Sample.Person", {"Name", "SSN", "Kids", "Photo"});
        // The kinds decide which lists offer a property: Name and SSN stay single, Kids is an
        // array, and Photo is a stream that the default storage editor leaves out.
        cls->Properties[2].Collection = ckArray;
        cls->Properties[3].Collection = ckBinaryStream;
        // The tree is built after the class has been added, because ShowClass looks up the class's
        // node by name.
        explorer.BuildClassTree();
        host.currentClass = "Sample.Person";
        ShowClass();
    }
    ~StorageUi() override {
        // pages was built with a reference to the editor, so it goes first, and both are gone
        // before the widgets they work on are deleted.
        pages.reset();
        editor.reset();
        // The Classes page; the editor pages go with the page control.
        for (QWidget* page : host.placedPages)
            if (PC.indexOf(page) < 0)
                delete page;
    }
    // Makes the class current in the explorer and the tree, then fills the page from it. Tests
    // that change the class directly call this again so that the page picks up the new values.
    void ShowClass() {
        TClassExplorer& explorer = editor->Explorer();
        TClassTreeNode* node = explorer.ClassNode("Sample.Person");
        explorer.SetCurrentClassNode(node);
        explorer.ClassTree().SetSelected(node);
        pages->ShowNodePage(node);
    }
    TStoragePageForm& Page() { return pages->StoragePage(); }
    // A cell without an item reads as an empty string, so a wrong row fails a comparison instead
    // of dereferencing null.
    QString Cell(int row, int col) const {
        return grid->item(row, col) ? grid->item(row, col)->text() : QString();
    }
    // A default storage with one data node and one index node.
    TStorageDefinition& FilledStorage() {
        // The storage is created with the page's own button, so grid and class agree from the
        // start; the nodes are then added straight to the model.
        Page().sbStorageNew->click();
        TStorageDefinition& s = cls->Storages.GetItem(0);
        TStorageDataDefinition& d = s.DataDefinitions.Add();
        d.Name = "Data";
        d.Structure = "listnode";
        // SSN comes before Name, the reverse of the class's property order, so a test can tell
        // whether the node's own order is kept.
        for (const char* v : {"SSN", "Name"})
            d.Values.Add().Value = v;
        s.IndexDefinitions.Add().Name = "Idx";
        // Creating the storage marked the class as modified. The flag is reset so that a later
        // check sees only what the dialog did.
        cls->Modified = false;
        return s;
    }
    // Searches all levels for the exact caption and returns the first hit, or null if there is
    // none, so captions used in tests should be unique in the tree.
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& caption) {
        const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Members are destroyed in reverse order: the dialogs, the host and the tab widget are
    // declared before the editor and the pages, and so outlive them.
    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    QTabWidget PC;
    QWidget* tsDesign;
    QTableWidget* grid;
    std::unique_ptr<TClassEditor> editor;
    std::unique_ptr<TClassPagesForm> pages;
    // Borrowed from the explorer's class model, never deleted here.
    TCacheClass* cls = nullptr;
};

TEST_F(StorageUi, GridShowsTheStoragesAndTheButtonsChangeThem) {
    EXPECT_TRUE(pages->shStorage->isAncestorOf(grid)) << "the grid is on the Storage page";
    // A title row plus one blank row, even without storages. Storage i sits in grid row i + 1, so
    // two storages make three rows.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "Storage Name");
    EXPECT_EQ(Cell(0, 1), "Storage Type");
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(Page().grdStoragesGetEditStyle(1));

    Page().sbStorageNew->click();
    Page().sbStorageNew->click();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(Cell(1, 0), "Default");
    EXPECT_EQ(Cell(2, 0), "NewStorage1");
    EXPECT_EQ(Cell(2, 1), "%Library.CacheStorage");
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Only the type column has a special edit style, and only once there is a storage to edit; the
    // same call returned false on the empty grid above.
    EXPECT_TRUE(Page().grdStoragesGetEditStyle(1));
    EXPECT_FALSE(Page().grdStoragesGetEditStyle(0));
    EXPECT_EQ(Page().cmbStorage->count(), 2);
    EXPECT_TRUE(cls->Modified);

    // A rename to another storage's name is reported and changes nothing.
    Page().grdStoragesSetEditText(2, 0, "nEWsTORAGE1");
    EXPECT_EQ(cls->Storages.GetItem(1).Name, "nEWsTORAGE1");
    EXPECT_EQ(Page().cmbStorage->itemText(1), "nEWsTORAGE1");
    // Names are compared without regard to case: "newstorage1" collides with "nEWsTORAGE1",
    // although a storage may change the case of its own name as above.
    EXPECT_THROW(Page().grdStoragesSetEditText(1, 0, "newstorage1"), ETarvelUserError);
    EXPECT_EQ(cls->Storages.GetItem(0).Name, "Default");

    // Row 1 is storage 0, "Default". After the confirmed delete the other storage moves up into
    // that row.
    grid->setCurrentCell(1, 0);
    dialogs.answers = {TModalResult::mrYes};
    Page().sbStorageDelete->click();
    EXPECT_EQ(dialogs.shown.back().text, "Delete current storage?");
    ASSERT_EQ(cls->Storages.Count(), 1);
    EXPECT_EQ(Cell(1, 0), "nEWsTORAGE1");
    EXPECT_TRUE(pages->PageModified());

    // A read-only class offers no storage changes; its storages can still be looked at.
    editor->Explorer().ReadOnlyControls().SetReadOnly(true);
    for (QWidget* control : std::initializer_list<QWidget*>{Page().rgClassType, Page().cmbStorage,
                                                            Page().sbStorageNew, Page().sbStorageDelete})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(Page().sbStorageEdit->isEnabled());
}

TEST_F(StorageUi, ShowingThePageSelectsTheStrategyOrTheOnlyStorage) {
    cls->Persistent = true;
    cls->AddStorage("A");
    cls->AddStorage("B");
    cls->StorageStrategy = "B";
    ShowClass();
    EXPECT_EQ(Page().rgClassType->ItemIndex(), 2);
    EXPECT_EQ(Page().cmbStorage->currentText(), "B");
    // No storage has this name, so the combo box must show a text that is not among the class's
    // storages.
    cls->StorageStrategy = "Inherited";
    ShowClass();
    EXPECT_EQ(Page().cmbStorage->currentText(), "Inherited") << "a strategy kept as it is";
    // Applying a page marked as modified must write back the strategy it displayed, not replace it
    // with an existing storage's name.
    pages->SetModifiedFlag(true);
    editor->Explorer().ApplyNodePage(editor->Explorer().ClassNode("Sample.Person"));
    EXPECT_EQ(cls->StorageStrategy, "Inherited");
}

TEST_F(StorageUi, EditOpensTheEditorOfTheStorageType) {
    int opened = 0;
    // Counts the dialogs that are opened and rejects each one, so the class is not changed by
    // them.
    Page().ExecDialog = [&](QDialog&) {
        ++opened;
        return int(QDialog::Rejected);
    };
    Page().sbStorageNew->click();
    cls->Storages.GetItem(0).Type = "User.OwnStorage";
    Page().sbStorageEditClick();
    EXPECT_EQ(opened, 0) << "no editor for a type of its own";
    cls->Storages.GetItem(0).Type = "%Library.CacheSQLStorage";
    Page().ExecDialog = [&](QDialog& d) {
        ++opened;
        // The cast gives null for any other dialog class, so this checks which editor was chosen
        // for the type.
        EXPECT_TRUE(qobject_cast<TSQLStorageForm*>(&d));
        return int(QDialog::Rejected);
    };
    Page().sbStorageEditClick();
    EXPECT_EQ(opened, 1);
}

TEST_F(StorageUi, CancelLeavesTheStorageAsItWasAtEveryMoment) {
    TStorageDefinition& s = FilledStorage();
    TStorageDefinitions before;
    // A separate copy to compare with, since s refers to the live storage in the class.
    before.Add().Assign(s);
    Page().ExecDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TStorageForm&>(d);
        // The hook never shows the dialog, so FormShow is called by hand before the tree is used.
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), "Storage Properties");
        EXPECT_EQ(form.cmbType->currentText(), "%Library.CacheStorage");
        form.sbNewClick();
        // The new index node becomes the current one, so the delete that follows removes Item1;
        // the delete after that removes the existing Data node.
        form.snNewIndexClick();
        EXPECT_EQ(form.treeStorage->currentItem()->text(0), "Item1");
        form.pmiDeleteClick();
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "Data"));
        form.pmiDeleteClick();
        EXPECT_EQ(cls->Storages.Count(), 1);
        // Checked while the dialog is still open: the edits must not reach the class before OK,
        // not merely be undone by Cancel.
        EXPECT_TRUE(s == before.GetItem(0)) << "the copy lives apart";
        form.btnCancelClick();
        return form.result();
    };
    Page().sbStorageEditClick();
    EXPECT_TRUE(s == before.GetItem(0));
    EXPECT_EQ(cls->Storages.Count(), 1);
    EXPECT_FALSE(cls->Modified);
    EXPECT_FALSE(pages->PageModified());
}

TEST_F(StorageUi, OkWritesTheEditedNodes) {
    TStorageDefinition& s = FilledStorage();
    // The node now holds SSN, Name, %%CLASSNAME and Gone, the last of which is not a property of
    // the class.
    s.DataDefinitions.GetItem(0).Values.Add().Value = "%%CLASSNAME";
    s.DataDefinitions.GetItem(0).Values.Add().Value = "Gone";
    Page().ExecDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TStorageForm&>(d);
        form.FormShow();
        // Each property once, by collection kind; a binary stream nowhere.
        EXPECT_EQ(form.cmbOne->count(), 2);
        // Kids is the only array property.
        EXPECT_EQ(form.cmbArray->count(), 1);
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "Data"));
        EXPECT_TRUE(form.rbSeveral->isChecked());
        QStringList shown;
        for (int i = 0; i < form.clbSeveral->count(); ++i)
            shown << form.clbSeveral->item(i)->text() +
                         (form.clbSeveral->item(i)->checkState() == Qt::Checked ? "+" : "-");
        // The list puts %%CLASSNAME first and still offers Gone, checked, because the node uses
        // it. The reference below keeps the stored order until something is changed.
        EXPECT_EQ(shown, (QStringList{"%%CLASSNAME+", "SSN+", "Name+", "Gone+"}));
        EXPECT_EQ(form.lblGlobalReference->text(), "^Sample.PersonD(ID)=$lb(SSN,Name,%%CLASSNAME,Gone)");

        // A change restarts the 100 ms timer; its tick recomputes the reference.
        form.edtSubscript->setText("1");
        // Row 3 is Gone. The recomputed reference takes its values from the list from top to
        // bottom, which is why %%CLASSNAME moves to the front.
        form.clbSeveral->item(3)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(form.ReferenceChangeTimer->isActive());
        EXPECT_EQ(form.ReferenceChangeTimer->interval(), 100);
        EXPECT_TRUE(form.ReferenceChangeTimer->isSingleShot());
        // The tick is called directly, so the test does not depend on 100 ms passing.
        form.ReferenceChangeTimerTimer();
        EXPECT_EQ(form.lblGlobalReference->text(), "^Sample.PersonD(ID,1)=$lb(%%CLASSNAME,SSN,Name)");

        form.edtNodeName->setText("Main");
        form.edtNodeNameChange();
        EXPECT_EQ(form.treeStorage->currentItem()->text(0), "Main");
        // The folders and the storage stay.
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "Data Nodes"));
        form.pmDataNodesPopup();
        EXPECT_TRUE(form.pmiNew->isEnabled());
        EXPECT_FALSE(form.pmiDelete->isEnabled());
        // The handler is called although its menu item is disabled: it must refuse by itself to
        // delete a folder, and likewise the storage at the root below.
        form.pmiDeleteClick();
        form.treeStorage->setCurrentItem(form.treeStorage->topLevelItem(0));
        form.pmDataNodesPopup();
        EXPECT_FALSE(form.pmiNew->isEnabled());
        form.pmiDeleteClick();
        // Data Nodes and Index Nodes are both still there.
        EXPECT_EQ(form.treeStorage->topLevelItem(0)->childCount(), 2);
        form.edtData->setText("^P");
        form.btnOKClick();
        return form.result();
    };
    Page().sbStorageEditClick();
    // Taken from the storage after the dialog has closed, so it reads what OK wrote.
    const TStorageDataDefinition& d = s.DataDefinitions.GetItem(0);
    EXPECT_EQ(d.Name, "Main");
    EXPECT_EQ(d.Subscript, "1");
    ASSERT_EQ(d.Values.Count(), 3);
    EXPECT_EQ(d.Values.GetItem(0).Value, "%%CLASSNAME");
    // Values are named by their position, counted from 1: the third value gets the name "3".
    EXPECT_EQ(d.Values.GetItem(2).Name, "3");
    EXPECT_EQ(s.DataLocation, "^P");
    EXPECT_EQ(s.IndexDefinitions.Count(), 1);
    EXPECT_TRUE(cls->Modified);
    EXPECT_TRUE(pages->PageModified());
}

TEST_F(StorageUi, ANodeNamingNoPropertyKeepsItWhenOnlyViewed) {
    TStorageDefinition& s = FilledStorage();
    TStorageDataDefinition& d = s.DataDefinitions.GetItem(0);
    d.Structure = "node";
    // The class has no property of this name, so the combo box can only show it if the form takes
    // it from the node.
    d.Attribute = "Elsewhere";
    TStorageDefinitions before;
    before.Add().Assign(s);
    Page().ExecDialog = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TStorageForm&>(dialog);
        form.FormShow();
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "Data"));
        EXPECT_EQ(form.cmbOne->currentText(), "Elsewhere");
        // Leaving the node for another before OK covers the moment at which a form could write its
        // fields back and lose the unknown name.
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "Index Nodes"));
        form.btnOKClick();
        return form.result();
    };
    Page().sbStorageEditClick();
    EXPECT_TRUE(s == before.GetItem(0));
}

class SqlStorageUi : public StorageUi {
protected:
    // Creates a storage through the page, then turns it into an SQL storage with one map. The type
    // is what makes the Edit button open the SQL editor, and the names "Name" and "1" are the
    // captions by which tests find the data and subscript nodes.
    TStorageDefinition& SqlStorage() {
        Page().sbStorageNew->click();
        TStorageDefinition& s = cls->Storages.GetItem(0);
        s.Type = "%Library.CacheSQLStorage";
        s.SqlRowIdName = "RowID";
        TSQLMapDefinition& map = s.AddSQLMap();
        map.Name = "Master";
        map.Data.Add().Name = "Name";
        map.Subscripts.Add().Name = "1";
        cls->Modified = false;
        return s;
    }
};

TEST_F(SqlStorageUi, ConditionsAreNumberedAndRenumbered) {
    TStorageDefinition& s = SqlStorage();
    Page().ExecDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TSQLStorageForm&>(d);
        EXPECT_EQ(form.windowTitle(), "SQL Storage Editor");
        form.treeStorage->setCurrentItem(Node(form.treeStorage, "1"));
        EXPECT_EQ(form.Notebook->currentWidget()->objectName(), "Page7");
        // As in the storage grid, an empty list has a title row and one blank row. The first new
        // condition fills the blank row, so three conditions make four rows.
        EXPECT_EQ(form.grdInvCond->rowCount(), 2);
        form.sbNewConditionClick();
        EXPECT_EQ(form.grdInvCond->item(1, 0)->text(), "1");
        form.sbNewConditionClick();
        form.sbNewConditionClick();
        EXPECT_EQ(form.grdInvCond->rowCount(), 4);
        EXPECT_EQ(form.grdInvCond->item(2, 0)->text(), "2");
        // Removes the first of three conditions. The remaining two are numbered 1 and 2 again,
        // without a gap, in the grid and, after OK, in the class.
        form.grdInvCond->setCurrentCell(1, 0);
        dialogs.answers = {TModalResult::mrYes};
        form.sbDeleteConditionClick();
        EXPECT_EQ(dialogs.shown.back().text, "Delete selected condition item ?");
        EXPECT_EQ(form.grdInvCond->rowCount(), 3);
        EXPECT_EQ(form.grdInvCond->item(1, 0)->text(), "1");
        EXPECT_EQ(form.grdInvCond->item(2, 0)->text(), "2");
        form.OKClick();
        return form.result();
    };
    Page().sbStorageEditClick();
    const TSQLMapSubscriptDefinition& sub = s.GetSQLBinding()->Maps.GetItem(0).Subscripts.GetItem(0);
    ASSERT_EQ(sub.InvalidConditions.Count(), 2);
    EXPECT_EQ(sub.InvalidConditions.GetItem(1).Name, "2");
    EXPECT_TRUE(cls->Modified);
}

TEST_F(SqlStorageUi, FieldsPagesAndVersionPanels) {
    // Set before the editor is opened, since the panels it shows are checked against this version:
    // 6 and 8 shown, 7 hidden.
    host.versionNumber = 4.2;
    host.major = 4;
    TStorageDefinition& s = SqlStorage();
    s.GetSQLBinding()->Maps.GetItem(0).Data.Add().Name = "Unknown";
    TStorageDefinitions before;
    before.Add().Assign(s);
    // Runs the same script twice, first cancelled and then accepted, so the only difference
    // between the two results is how the dialog was closed. The hook copies ok because it is
    // stored in the page and outlives this call.
    auto open = [&](bool ok) {
        Page().ExecDialog = [&, ok](QDialog& d) {
            auto& form = dynamic_cast<TSQLStorageForm&>(d);
            // Name, SSN, Kids and Photo: this editor offers the stream as well, and "Unknown" is
            // not added to the list.
            EXPECT_EQ(form.cmbDName->count(), 4) << "each property once";
            // isHidden tells whether a panel itself was hidden. The dialog is never shown here, so
            // isVisible would be false for every panel.
            EXPECT_FALSE(form.Panel6->isHidden());
            EXPECT_FALSE(form.Panel8->isHidden());
            EXPECT_TRUE(form.Panel7->isHidden());
            form.treeStorage->setCurrentItem(Node(form.treeStorage, "Name"));
            EXPECT_EQ(form.cmbDName->currentText(), "Name");
            EXPECT_FALSE(form.cbUseRetreivalCode->isChecked());
            EXPECT_TRUE(form.mwRetreivalCode->isHidden());
            form.treeStorage->setCurrentItem(Node(form.treeStorage, "Unknown"));
            EXPECT_EQ(form.cmbDName->currentText(), "Unknown");
            form.treeStorage->setCurrentItem(Node(form.treeStorage, "SQL Binding"));
            EXPECT_EQ(form.edSqlRowIdName->text(), "RowID");
            form.edSqlRowIdName->setText("Other");
            // Moves to another node after the edit, so the changed row id has to survive leaving
            // its page. It reaches the class only in the accepted run.
            form.treeStorage->setCurrentItem(Node(form.treeStorage, "Maps"));
            if (ok)
                form.OKClick();
            else
                form.reject();
            return form.result();
        };
        Page().sbStorageEditClick();
    };
    open(false);
    EXPECT_TRUE(s == before.GetItem(0));
    EXPECT_EQ(cls->Storages.Count(), 1);
    open(true);
    EXPECT_EQ(s.SqlRowIdName, "Other");
    // A data name that matches no property was viewed and must still be there after OK.
    EXPECT_EQ(s.GetSQLBinding()->Maps.GetItem(0).Data.GetItem(1).Name, "Unknown");
}

// Byte 0xA0 is the code page's no-break space: both storage editors give the description back
// unchanged.
TEST_F(SqlStorageUi, BothEditorsKeepTheNoBreakSpaceInTheDescription) {
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // written together, the "b" would become part of the escape.
    const std::string text = "a\xA0"
                             "b\xA0";
    for (const bool sql : {false, true}) {
        SCOPED_TRACE(sql);
        TStorageDefinition& s = sql ? SqlStorage() : FilledStorage();
        s.Description = text;
        // One hook serves both passes and presses OK in whichever editor the storage type opened,
        // with no edit in between.
        Page().ExecDialog = [&](QDialog& d) {
            if (auto* form = qobject_cast<TSQLStorageForm*>(&d))
                form->OKClick();
            else
                dynamic_cast<TStorageForm&>(d).btnOKClick();
            return int(QDialog::Accepted);
        };
        Page().sbStorageEditClick();
        EXPECT_EQ(s.Description, text);
        // Both helpers return storage 0, so this pass's storage must be removed, or the next pass
        // would get the old one instead of its own.
        grid->setCurrentCell(1, 0);
        dialogs.answers = {TModalResult::mrYes};
        Page().sbStorageDelete->click();
        ASSERT_EQ(cls->Storages.Count(), 0);
    }
}

} // namespace
