// The report designer stand-in on a report of a designed form, against the emulator's demo
// namespace: Cancel leaves the report as it was, Save As names it "Report<n>" as one designer
// action, and Open lists the stored reports of User.DemoForm.

#include "DemoConnection.h"
#include "DemoWindow.h"

#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/StoredReports.h"
#include "designer/ui/ReportDesignerDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <regex>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class Site : public TCodeDesignerSite {
public:
    // The site owns the class, so the pointer stays good as long as the site does.
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

// Acts on modal dialogs as a user would: each step waits until a dialog whose title begins with
// its text is the modal one, then runs from the event queue (so a dialog it opens runs there too).
class ModalScript {
public:
    struct Step {
        QString title;
        std::function<void(QDialog&)> act;
    };
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        // A zero interval fires whenever the event loop is idle, including the loop of a modal
        // dialog. That is how steps run while the test itself is blocked in the dialog.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The bounds test comes first because it guards steps_[next_]. Comparing with last_
            // stops one dialog from using up two steps in a row, so consecutive steps must be for
            // different dialogs.
            if (next_ >= steps_.size() || !dialog || dialog == last_ ||
                !dialog->windowTitle().startsWith(steps_[next_].title))
                return;
            last_ = dialog;
            const Step step = steps_[next_++];
            // Acting directly here would hold the timer inside its own timeout while a dialog
            // opened by the step was running. The dialog is also the context object, so the call
            // is dropped if it is destroyed first.
            QTimer::singleShot(0, dialog, [dialog, step] { step.act(*dialog); });
        });
        timer_.start();
    }
    // The count moves on when a step is queued, so this tells that each step found its dialog, not
    // that its action has finished.
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    // Used for comparison only, so it may refer to a dialog that no longer exists.
    QDialog* last_ = nullptr;
    QTimer timer_;
};

class ReportDesignerTest : public ::testing::Test {
protected:
    ReportDesignerTest() : designer(TComponentMetadata::Instance(), site) {
        site.cls.SetClassName("User.DemoForm");
        // A report named Sales whose layout is the bytes "layout-bytes".
        designer.LoadDesign("object DesignForm: TDesignForm\r\n"
                            "  object Report1: CFReport\r\n"
                            "    Data = 'Sales'\r\n"
                            "    ReportForm = {\r\n"
                            "      6C61796F75742D6279746573}\r\n"
                            "  end\r\n"
                            "end\r\n");
        report = designer.FindObject("Report1");
        // Gives the window a setting of its own, so a test can see that it is put back after the
        // designer has run.
        window.Restrictions = frdrDontPreviewReport;
    }
    // A report without the property reads as an empty string instead of following a null pointer.
    std::string Data() const { return report->Value("Data") ? report->Value("Data")->Text : std::string(); }

    DemoConnection demo;
    Site site;
    TFormDesigner designer;
    TDesignObject* report = nullptr;
    TReportDesignerDialog window{demo.cc, [] { return std::string("User.DemoForm"); }};
};

TEST_F(ReportDesignerTest, CancelLeavesTheReportAsItWas) {
    // What the dialog shows is copied out while it is open and checked after it has closed.
    QString caption, layout, named;
    unsigned restrictions = 0;
    ModalScript script({{"Report designer", [&](QDialog& d) {
                             caption = d.windowTitle();
                             layout = window.Items->item(0)->text();
                             restrictions = window.Restrictions;
                             window.btnSaveAs->click();
                             named = window.Document->text();
                             d.reject();
                         }}});
    // This call returns when the dialog closes, so the script has to exist beforehand.
    EditReportDesign(designer, *report, window);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(caption.toStdString(), "Report designer - Sales");
    // The text "layout-bytes" is 12 characters long, one byte each.
    EXPECT_EQ(layout.toStdString(), "Layout: 12 bytes, kept as read");
    // The three restrictions while it runs; the window's own afterwards.
    EXPECT_EQ(restrictions, unsigned{frdrDontCreateReport | frdrDontLoadReport | frdrDontPreviewReport});
    EXPECT_EQ(window.Restrictions, unsigned{frdrDontPreviewReport});
    // The number is chosen at run time, so only the form of the name is checked. It appeared in
    // the window, yet Cancel keeps it out of the design.
    EXPECT_TRUE(std::regex_match(named.toStdString(), std::regex("Report: Report[0-9]+")));
    EXPECT_EQ(Data(), "Sales");
    EXPECT_EQ(report->Value("ReportForm")->Text, "layout-bytes");
    EXPECT_FALSE(designer.Modified());
    EXPECT_FALSE(designer.CanUndo());
}

TEST_F(ReportDesignerTest, SaveAsNamesTheReportAsOneUndoableDesignerAction) {
    ModalScript script({{"Report designer", [&](QDialog& d) {
                             window.btnSaveAs->click();
                             d.accept();
                         }}});
    EditReportDesign(designer, *report, window);
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(std::regex_match(Data(), std::regex("Report[0-9]+"))) << Data();
    EXPECT_TRUE(designer.Modified());
    // Accepting must be a single undo step, so that one Undo brings the old name back.
    EXPECT_EQ(designer.UndoCount(), 1u);
    EXPECT_EQ(report->Value("ReportForm")->Text, "layout-bytes");
    designer.Undo();
    EXPECT_EQ(designer.FindObject("Report1")->Value("Data")->Text, "Sales");

    // Closing without a change touches nothing.
    designer.ClearModified();
    // Both traces of the first session are cleared, so the checks below speak for the second one
    // alone.
    designer.ClearUndo();
    ModalScript close({{"Report designer", [](QDialog& d) { d.accept(); }}});
    // The object is looked up again after the Undo instead of relying on the earlier pointer.
    report = designer.FindObject("Report1");
    EditReportDesign(designer, *report, window);
    EXPECT_FALSE(designer.Modified());
    EXPECT_FALSE(designer.CanUndo());
}

TEST_F(ReportDesignerTest, OpenListsTheStoredReportsOfTheClass) {
    // Stock is stored before Orders, so the sorted list cannot come from the order of storing.
    // User.DemoFormX begins with the same letters and shows that the whole class name must match.
    for (const char* key : {"User.DemoForm.TRVReport.Stock", "User.DemoForm.TRVReport.Orders",
                            "User.DemoFormX.TRVReport.Other"})
        demo.cc.Execute(std::string("s ^BLOB(\"") + key + "\",1)=\"layout\"");
    QStringList listed;
    QString named;
    ModalScript script({{"Report designer",
                         [&](QDialog& d) {
                             // The click returns after the list dialog has closed. The second step
                             // runs during this line, and the next line already sees its choice.
                             window.btnOpen->click();
                             named = window.Document->text();
                             d.accept();
                         }},
                        {"Tarvel Reports", [&](QDialog& d) {
                             auto* list = d.findChild<QListWidget*>();
                             for (int i = 0; i < list->count(); ++i)
                                 listed << list->item(i)->text();
                             // Rows count from 0, so row 1 of Orders and Stock is Stock.
                             list->setCurrentRow(1);
                             d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                         }}});
    EditReportDesign(designer, *report, window);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(listed, (QStringList{"Orders", "Stock"}));
    EXPECT_EQ(named.toStdString(), "Report: Stock");
    // The chosen name reaches the design because the designer window was accepted after the list
    // closed.
    EXPECT_EQ(Data(), "Stock");
    EXPECT_TRUE(designer.Modified());
}

} // namespace
