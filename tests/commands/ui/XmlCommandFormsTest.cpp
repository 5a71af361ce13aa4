// The export dialogs and the window's part of the XML commands: the options form's items by kind,
// the rows of the shared selection dialog, the globals list and the hidden message list.

#include "commands/ui/XmlCommandForms.h"
#include "classeditor/CdlImport.h"
#include "classeditor/ClassCommands.h"
#include "classeditor/ui/ImportCdlForm.h"
#include "commands/CompileHostFixture.h"
#include "commands/XmlDocuments.h"
#include "frame/ui/RadioGroup.h"

#include <gtest/gtest.h>

#include <QListWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace xml_forms_test {

TEST(XmlCommandForms, TheOptionsFormNamesTheKindAndKeepsItsChoice) {
    struct Case {
        int kind;
        const char* first;
        const char* second;
    } cases[] = {
        {0, "All Routines Into Single File", "Each Routine Into Separate File"},
        {1, "All Classes Into Single File", "Each Class Into Separate File"},
        {2, "All Globals Into Single File", "Each Global Into Separate File"},
        {3, "All CSP Files Into Single File", "Each CSP File Into Separate File"},
    };
    TExportOptionsForm form;
    EXPECT_EQ(form.windowTitle(), "Export Options");
    EXPECT_EQ(form.RadioGroup1->title(), "Select Export Options:");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 0);
    // The second choice is picked before the loop, so each pass also shows that swapping the two
    // captions leaves the index at 1 and does not fall back to 0.
    form.RadioGroup1->SetItemIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The same form object serves all four kinds, so each call must replace the two items and
        // not append to those of the kind before.
        SetExportOptionsKind(form, c.kind);
        EXPECT_EQ(form.RadioGroup1->Items(), (QStringList{c.first, c.second}));
        EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
    }
    TExportClassFormatForm format;
    EXPECT_EQ(format.windowTitle(), "Export Format Options");
    EXPECT_EQ(format.rgClassFormat->Items(), (QStringList{"CDL", "XML"}));
}

TEST(XmlCommandForms, TheWindowPartFillsTheSharedListsOfTheWindow) {
    CompileHost host;
    TClassExplorer explorer{host};
    host.explorer = &explorer;
    TClassCommands classCommands{host, explorer};
    TCdlImport placing{host, explorer, classCommands};
    TImportCDLForm selection;
    QListWidget hidden, globals;
    // A and C are there beforehand, so the imports below meet a name that is already listed and
    // one that belongs between two rows.
    globals.addItems({"A", "C"});
    // The feature is declared after the widgets and the host it is given, so it is destroyed
    // before them. The parts this test does not use stay null.
    TXmlCommandsFeature feature(host, placing, MakeXmlDocuments([] { return 5; }),
                                {&selection, &hidden, nullptr, &globals, nullptr, nullptr, nullptr}, nullptr);
    TXmlCommandsWindow& window = feature.Window();

    window.ClearImportRows("Import XML");
    window.AddImportRow("R.MAC", 1, "/tmp/a.xml");
    window.AddImportRow("User.A", 0, "/tmp/a.xml");
    EXPECT_EQ(selection.windowTitle(), "Import XML");
    EXPECT_EQ(window.ImportRowCount(), 2);
    EXPECT_TRUE(window.IsImportRowChecked("R.MAC", 1, "/tmp/a.xml"));
    // The file is part of a row's identity: the same name and type from another file does not
    // count as checked.
    EXPECT_FALSE(window.IsImportRowChecked("R.MAC", 1, "/tmp/b.xml"));

    // The caret and the subscripts are dropped, so ^B(1,2) becomes B and lands between A and C. ^A
    // is already listed and adds no second row, and ^D goes to the end.
    for (const char* name : {"^B(1,2)", "^A", "^D"})
        window.GlobalImported(name);
    QStringList shown;
    for (int i = 0; i < globals.count(); ++i)
        shown << globals.item(i)->text();
    EXPECT_EQ(shown, (QStringList{"A", "B", "C", "D"}));

    // A line must be there for the replacement to act on. The replacement keeps the count at one,
    // and the added line then makes it two.
    hidden.addItem("Importing Routine: R.MAC");
    window.ReplaceLastHiddenMessageLine("Imported routine: R.MAC");
    window.AddHiddenMessageLine("Unknown tag X of tag Class, skipped.");
    ASSERT_EQ(hidden.count(), 2);
    EXPECT_EQ(hidden.item(0)->text(), "Imported routine: R.MAC");
}

} // namespace xml_forms_test
