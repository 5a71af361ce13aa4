// The import wizard on the offscreen platform: its picture, and each item page's select buttons,
// which tick and untick the whole list; what is unticked stays out of the selection the import
// runs on.

#include "projects/ui/ProjectImportWizard.h"
#include "serverlink/Connection.h"
#include "serverlink/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Nine items that fall into six lists. Lib.INC is marked MAC like the routines but is expected on
// the includes page, and the two globals appear as items without an element of their own.
constexpr char kFile[] =
    "<?xml version=\"1.0\"?>\n<Export generator=\"Cache\" version=\"1\">"
    "<Project name=\"P\"><Items>"
    "<ProjectItem name=\"User.A\" type=\"CLS\"/><ProjectItem name=\"User.B\" type=\"CLS\"/>"
    "<ProjectItem name=\"R.MAC\" type=\"MAC\"/><ProjectItem name=\"S.MAC\" type=\"MAC\"/>"
    "<ProjectItem name=\"Lib.INC\" type=\"MAC\"/><ProjectItem name=\"Pic\" type=\"IMG\"/>"
    "<ProjectItem name=\"^G\" type=\"GLB\"/><ProjectItem name=\"^H\" type=\"GLB\"/>"
    "<ProjectItem name=\"/csp/user/a.csp\" type=\"CSP\"/>"
    "</Items></Project>"
    "<Class name=\"User.A\"></Class><Class name=\"User.B\"></Class>"
    "<Routine name=\"R\" type=\"MAC\"></Routine><Routine name=\"S\" type=\"MAC\"></Routine>"
    "<Routine name=\"Lib\" type=\"INC\"></Routine><Image name=\"Pic\"></Image>"
    "<CSP name=\"/csp/user/a.csp\"></CSP></Export>\n";

// Looks at top-level rows only; a partially checked row is not counted.
int Ticked(const QTreeWidget* list) {
    int n = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        n += list->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

TEST(ProjectImportWizard, SelectButtonsTickAndUntickTheirWholeListAndTheSelectionFollows) {
    ScriptedDialogs dialogs;
    // Declared before the settings, which are built on the hive's pointer, so that it is destroyed
    // after them.
    TempHive hive;
    TVRegistry settings(hive.hive.get());
    DeclareProgramSettings(settings);
    settings.Loaded();
    QTemporaryDir dir;
    const QString fileName = dir.filePath("p.xml");
    {
        // The enclosing block ends before the wizard reads the file: the QFile destructor closes
        // it and so flushes what was written.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFile);
    }
    TMConnect cc; // never opened: reading the file and ticking items send nothing
    TImportProjectForm w(cc, 5, settings);
    w.show();
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    w.edtFileName->setText(fileName);
    ASSERT_TRUE(w.ReadProjectFile());
    // The table below keeps pointers to vectors inside this job, so it is built after the file is
    // read, and CollectSelection must refill those same vectors.
    TProjectImport& job = w.Import();

    // One entry per item page. The names in "all" stand in the order of the list's rows, because
    // the comparison further down goes by position.
    struct Page {
        QTreeWidget* list;
        QPushButton *selectAll, *deselectAll;
        const std::vector<std::string>* selection;
        std::vector<std::string> all;
    };
    const Page pages[] = {
        {w.lstClasses,
         w.BtnSelectAllClasses,
         w.btnDeselectAllClasses,
         &job.ClassSelection,
         {"User.A", "User.B"}},
        {w.lstPictures, w.btnSelectAllPictures, w.btnDeselectAll, &job.PictureSelection, {"Pic"}},
        {w.lvRoutines,
         w.btSelectAllRoutines,
         w.btDeselectAllRoutines,
         &job.RoutineSelection,
         {"R.MAC", "S.MAC"}},
        {w.lvIncludes, w.btSelectAllIncludes, w.btDeselectAllIncludes, &job.IncludeSelection, {"Lib.INC"}},
        {w.lvGlobals, w.btSelectAllGlobals, w.btDeselectAllGlobals, &job.GlobalSelection, {"^G", "^H"}},
        {w.lvCSP, w.btSelectAllCSP, w.btDeselectAllCSP, &job.CSPSelection, {"/csp/user/a.csp"}},
    };
    for (const Page& p : pages) {
        // Names the page in a failure by its first item, so "all" must not be empty.
        SCOPED_TRACE(p.all.front());
        ASSERT_EQ(p.list->topLevelItemCount(), static_cast<int>(p.all.size()));
        // Right after reading, a page's rows are all ticked before any button is used.
        EXPECT_EQ(Ticked(p.list), p.list->topLevelItemCount());
        p.deselectAll->click();
        EXPECT_EQ(Ticked(p.list), 0);
        // Ticks are compared with the job only after this call, which carries them from the lists
        // into the selection vectors.
        w.CollectSelection();
        EXPECT_TRUE(p.selection->empty());
        p.selectAll->click();
        EXPECT_EQ(Ticked(p.list), p.list->topLevelItemCount());
        // One row unticked by hand: only the others are chosen.
        p.list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        w.CollectSelection();
        // Dropping the first name gives {"User.B"} for the classes and an empty list for pages
        // with a single row, such as the pictures.
        EXPECT_EQ(*p.selection, std::vector<std::string>(p.all.begin() + 1, p.all.end()));
        p.selectAll->click();
    }
}

} // namespace
