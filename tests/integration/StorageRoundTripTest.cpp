// Storages and class queries against the emulator's demo namespace: a storage added on the
// Storage page and a data node edited in the storage dialog come back equal after the full save
// and a reload; the query viewer lists what a class query of the server gives.

#include "classeditor/ExplorerFixture.h"
#include "classeditor/StoragePage.h"
#include "classeditor/ui/QueryViewForm.h"
#include "classeditor/ui/StorageForm.h"
#include "classmodel/ClassServer.h"
#include "integration/DemoConnection.h"
#include "integration/DemoWindow.h"
#include "integration/SameModel.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Holds one explorer wired to the emulator. Members are built in the order they are declared and
// destroyed in reverse, so the explorer, which is given the host by reference, comes last and goes
// first. The constructor's body runs after that, so the host has no server yet while the explorer
// is being built.
class StorageRoundTrip : public ::testing::Test {
protected:
    StorageRoundTrip() {
        host.server = &demo.cc;
        explorer.SetLifeCycle(&life);
    }

    ScriptedDialogs dialogs;
    DemoConnection demo;
    FakeHost host;
    FakeLifeCycle life;
    TClassExplorer explorer{host};
};

TEST_F(StorageRoundTrip, NewStorageAndEditedDataNodeComeBackAfterSaveAndReload) {
    explorer.LoadClass("User.Person", false);
    TCacheClass* cls = explorer.FindRegisteredClass("User.Person");
    ASSERT_TRUE(cls);
    explorer.BuildClassTree();
    explorer.SetCurrentClassNode(explorer.ClassNode("User.Person"));
    host.currentClass = "User.Person";
    TStoragePage page(host, explorer);
    // Counted before NewStorage runs, as the base for the count after the reload. At least one
    // storage must exist, because the dialog part edits the one named Default.
    const int storages = cls->Storages.Count();
    ASSERT_GE(storages, 1);

    TStorageDefinition* added = page.NewStorage();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Name, "NewStorage1");
    EXPECT_EQ(added->DataLocation, "^User.PersonD");
    EXPECT_EQ(added->StreamLocation, "^User.PersonS");

    // The pointer leads into the class's own collection, so the commit below changes cls itself
    // and the later save sends the edit.
    TStorageDefinition* storage = nullptr;
    for (int i = 0; i < cls->Storages.Count(); ++i)
        if (cls->Storages.GetItem(i).Name == "Default")
            storage = &cls->Storages.GetItem(i);
    ASSERT_TRUE(storage);
    TStorageForm form(host.GetServerVersionNumber());
    // The property list and the storage are handed over before FormShow, which is called by hand
    // because the dialog is never run here. The tree is searched right after it.
    form.PropertyList = page.CollectStorageProperties("User.Person");
    form.SetStorage(*storage);
    form.FormShow();
    const QList<QTreeWidgetItem*> nodes = form.treeStorage->findItems(QStringLiteral("PersonDefaultData"),
                                                                      Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    form.treeStorage->setCurrentItem(nodes.first());
    // The node has several values, so selecting it must switch the form to that mode; the check
    // list edited next belongs to it.
    ASSERT_TRUE(form.rbSeveral->isChecked());
    form.edtSubscript->setText("1");
    // The last value (Phone) leaves the node.
    QListWidgetItem* phone = form.clbSeveral->findItems(QStringLiteral("Phone"), Qt::MatchExactly).value(0);
    // value(0) gives a null pointer when nothing matches, so a missing Phone fails here and not at
    // the next line.
    ASSERT_TRUE(phone);
    phone->setCheckState(Qt::Unchecked);
    form.btnOKClick();
    // OK leaves the result in the form's Copy; it reaches the class only through this commit.
    ASSERT_TRUE(page.CommitStorage(*storage, form.Copy(), false));
    const TStorageDataDefinition& edited = storage->DataDefinitions.GetItem(0);
    EXPECT_EQ(edited.Subscript, "1");
    EXPECT_EQ(edited.Values.Count(), 3);

    ASSERT_TRUE(classmodel::TClassServer(demo.cc, *cls).Save());
    // A second, empty object is filled from the server alone, so the comparison can't pass on what
    // cls holds in memory. The name goes in before Load, as it says which class to read.
    TCacheClass reloaded;
    reloaded.SetClassName("User.Person");
    classmodel::TClassServer(demo.cc, reloaded).Load(false);
    EXPECT_EQ(reloaded.Storages.Count(), storages + 1);
    ExpectSameModel(*cls, reloaded, TSave::Full);
}

TEST_F(StorageRoundTrip, QueryViewerListsTheClassQueryRows) {
    TMListQuery rows{"CLQ"};
    rows.SetCacheConnect(&demo.cc);
    TMObjectHolder holder;
    holder.CacheConnect = &demo.cc;
    // The holder and the form get the same list query object, and both it and the holder need the
    // connection.
    holder.CacheListQuery = &rows;
    TQueryViewForm form(explorer, holder, rows);
    form.FormShow();
    // The lists are filled by hand: this edition's member lister offers no queries.
    form.cmbQueryClass->addItem(QStringLiteral("%Library.ClassDefinition"));
    form.cmbQueryClass->setCurrentIndex(0);
    form.cmbQueryName->addItem(QStringLiteral("ClassInfo"));
    form.cmbQueryName->setCurrentIndex(0);
    // The list widget given as parent owns the item, so nothing deletes it here. It is the only
    // field checked, hence Name is column 0 of the results.
    auto* field = new QListWidgetItem(QStringLiteral("Name"), form.clbFields);
    field->setFlags(field->flags() | Qt::ItemIsUserCheckable);
    field->setCheckState(Qt::Checked);
    form.btnExecuteClick();
    QStringList names;
    for (int i = 0; i < form.listResults->topLevelItemCount(); ++i)
        names << form.listResults->topLevelItem(i)->text(0);
    // Tests for one member and not for equality, since the query may list other classes of the
    // namespace too.
    EXPECT_TRUE(names.contains(QStringLiteral("User.Person"))) << names.join(',').toStdString();
    EXPECT_EQ(form.listResults->headerItem()->text(0), "Name");
}

} // namespace
