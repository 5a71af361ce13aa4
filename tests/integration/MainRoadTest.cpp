// The main road, offscreen against the emulator's demo namespace: open User.DemoForm on its design,
// drop a button from the palette, caption it, give it a click handler with a line of the user's,
// save, compile and run it in a stand-in player; then read what the server holds.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "codeeditor/ui/CodeEditor.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "frame/CommandRegistry.h"
#include "integration/DemoWindow.h"
#include "output/ui/OutputWindow.h"
#include "support/RecordingProgram.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using Lines = std::vector<std::string>;

// The window with its program folder where the test puts the stand-in player.
class RecordingWindow : public TMainForm {
public:
    RecordingWindow(TConnectionDialog& dialog, std::string folder)
        : TMainForm(dialog), folder_(std::move(folder)) {}
    std::string ProgramFolder() const override { return folder_; }

private:
    std::string folder_;
};

class MainRoad : public DemoWindowTest {
protected:
    std::unique_ptr<TMainForm> MakeWindow() override {
        InstallRecordingProgram(players, "pelmor");
        return std::make_unique<RecordingWindow>(dialog, players.path().toStdString() + "/");
    }
    void Run(TCommandId id) {
        ASSERT_TRUE(form->CommandRegistry().RunHandler(id));
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    }
    QToolButton* PaletteButton(const QString& serverClass) {
        TDesignerFeature& designer = form->Designer();
        for (int page = 0; page < 20; ++page) {
            designer.ShowPalettePage(page);
            for (QToolButton* b : designer.PaletteButtons())
                if (b->toolTip() == serverClass)
                    return b;
        }
        return nullptr;
    }

    QTemporaryDir players;
};

bool HasLine(const TCodeLines& lines, std::string_view wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST_F(MainRoad, AButtonWithAClickHandlerIsSavedCompiledAndRun) {
    ASSERT_EQ(form->CurrentClassName(), "User.DemoForm");
    Run(TCommandId::DesignWindow);
    ASSERT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));

    // The palette's button, then a click on the form.
    TDesignerFeature& designer = form->Designer();
    QToolButton* button = PaletteButton(QStringLiteral("%TMButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    TDesignSurface* surface = designer.DesignSurface;
    QTest::mouseClick(surface, Qt::LeftButton, {}, surface->ClientOrigin() + QPoint(180, 110));
    TFormDesigner& design = designer.Hosting().Designer();
    ASSERT_NE(design.FindObject("Button2"), nullptr);
    ASSERT_EQ(design.Selection(), std::vector<TDesignObject*>{design.FindObject("Button2")});

    // Caption 'OK' in the inspector, then a double click on OnClick.
    TObjectInspector& inspector = *designer.FInspector;
    const QModelIndex caption = inspector.Model().FindPath("Caption");
    ASSERT_TRUE(caption.isValid());
    inspector.Model().setData(caption.siblingAtColumn(1), QStringLiteral("OK"));
    inspector.tcObjectInspector->setCurrentIndex(1);
    const QModelIndex onClick = inspector.Model().FindPath("OnClick");
    ASSERT_TRUE(onClick.isValid());
    emit inspector.FInspector->doubleClicked(onClick);
    QApplication::processEvents();
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));

    // The user's line where the caret stands, in the handler's user code.
    auto* editor = form->PlacedEditorPage(TEditorTab::MethodCode)->findChild<TSynEdit*>();
    ASSERT_NE(editor, nullptr);
    // The user clicks at the end of the start marker's line and opens a line below it.
    editor->setFocus();
    int marker = -1;
    for (int line = 0; line < editor->lines() && marker < 0; ++line)
        if (editor->text(line).startsWith(QStringLiteral(" ;Beginning of user code")))
            marker = line;
    ASSERT_GE(marker, 0);
    editor->setCursorPosition(marker, static_cast<int>(std::string(" ;Beginning of user code").size()));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, " s ^Road=1");

    Run(TCommandId::Save);
    Run(TCommandId::Compile);
    EXPECT_TRUE(
        form->OutputWindow().MessagesLBNew->toPlainText().contains("Compilation finished successfully"));
    Run(TCommandId::Run);
    EXPECT_EQ(ProgramRecord(players).substr(0, 16), "-fUser.DemoForm\n");

    TCacheClass back;
    back.SetClassName("User.DemoForm");
    classmodel::TClassServer(dm->CC, back).Load(false);
    const TCacheProperty* property = back.FindProperty("Button2");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->Type, "%Library.TMButton");
    const TCacheMethod* click = back.FindMethod("Button2Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->FormalSpec, "Args:%String");
    for (const char* line : {" ; Args format: $lb(Sender)", " ;Beginning of user code", " ;End of user code"})
        EXPECT_TRUE(HasLine(click->Code, line)) << line;
    bool userLine = false;
    for (std::string_view line : click->Code)
        userLine |=
            line.find("s ^Road=1") != std::string::npos && line.find("user code") == std::string::npos;
    EXPECT_TRUE(userLine);
    const TCacheMethod* init = back.FindMethod("Initialization");
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(HasLine(init->Code, " s ..Button2=##class(%TMButton).%New($lb(..Form.Address,0))"));
    bool captioned = false;
    for (std::string_view line : init->Code)
        captioned |= line.find("..Button2.SetMultiProperty(") != std::string::npos &&
                     line.find("\"OK\"") != std::string::npos;
    EXPECT_TRUE(captioned);
}

} // namespace
