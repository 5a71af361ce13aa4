// The designer in the main window against the emulator's demo form: the design read from the
// server is written back byte for byte, a grid step touches one line, and the property help asks
// the server exactly what the golden transcript holds.

#include "classmodel/CacheClass.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "designer/DesignModel.h"
#include "designer/DesignerHosting.h"
#include "designer/InspectorModel.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "integration/DemoWindow.h"
#include "serverlink/ServerText.h"

#include <QToolButton>
#include <QTreeView>

using namespace fenrik;
using namespace fenrik::test;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (auto nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', at)) {
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (at < text.size())
        out.push_back(text.substr(at));
    return out;
}

class DemoDesigner : public DemoWindowTest {
protected:
    std::string Transcript() const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The requests of the transcript from a point on, without their times and sessions.
    std::vector<std::string> RequestsSince(std::size_t from) const {
        std::vector<std::string> out;
        for (const std::string& line : Lines(Transcript().substr(from))) {
            const auto at = line.find(" > ");
            if (at != std::string::npos)
                out.push_back(line.substr(at + 3));
        }
        return out;
    }
    TCacheClass& DemoForm() { return *Explorer().FindRegisteredClass("User.DemoForm"); }
};

} // namespace

TEST_F(DemoDesigner, TheStoredDesignIsWrittenBackUntouchedAndAGridStepChangesOnlyTheLeftLine) {
    TCacheClass& cls = DemoForm();
    ASSERT_TRUE(cls.HasDesign);
    const std::string stored = cls.Design;
    ASSERT_NE(stored.find("object Button1: CButton"), std::string::npos);
    TDesignerHosting& hosting = form->Designer().Hosting();
    EXPECT_EQ(hosting.Designer().SaveDesign(), stored);
    hosting.SaveDesignToClass();
    EXPECT_EQ(cls.Design, stored);
    EXPECT_FALSE(cls.Modified);

    TFormDesigner& d = hosting.Designer();
    d.Select(d.FindObject("Button1"));
    d.MoveSelection(TFormDesigner::kGrid, 0);
    hosting.SaveDesignToClass();
    const std::vector<std::string> before = Lines(stored), after = Lines(cls.Design);
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(before[i] + " -> " + after[i]);
    EXPECT_EQ(changed, std::vector<std::string>{"    Left = 64\r ->     Left = 72\r"});
}

TEST_F(DemoDesigner, PropertyHelpSendsTheGoldenRequests) {
    TDesignerFeature& feature = form->Designer();
    TFormDesigner& d = feature.Hosting().Designer();
    TObjectInspector& inspector = *feature.FInspector;
    d.Select(d.FindObject("Button1"));
    auto activate = [&](const char* path) {
        inspector.FInspector->setCurrentIndex(inspector.Model().FindPath(path).siblingAtColumn(0));
        QApplication::processEvents();
    };
    activate("Name");
    const std::size_t from = Transcript().size();
    activate("Caption");           // help off: the form-class test only
    inspector.sbHelpMode->click(); // help on: the help of Caption, loading %TMButton and its supers
    activate("Hint");              // in %TMButton, loaded already
    activate("Cursor");            // not in %TMButton: its super class is loaded, where the walk ends
    activate("Caption");           // nothing is loaded again
    activate("DragMode");
    const std::vector<std::string> sent = RequestsSince(from);

    std::ifstream golden(std::string(FENRIK_TEST_DATA) + "/golden/property_help.transcript");
    ASSERT_TRUE(golden.is_open());
    std::vector<std::string> expected;
    for (std::string line; std::getline(golden, line);)
        expected.push_back(line);
    for (std::size_t i = 0; i < std::max(sent.size(), expected.size()); ++i) {
        const std::string got = i < sent.size() ? sent[i] : "(nothing)";
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        ASSERT_EQ(got, want) << "request " << i + 1;
    }
    EXPECT_EQ(Loads("%Library.TMButton"), 1);
    EXPECT_EQ(Loads("%Library.TMPersistent"), 1);
}

TEST_F(DemoDesigner, AHandlerOpensWithTheCaretOnItsFirstUserCodeLine) {
    TDesignerFeature& feature = form->Designer();
    TFormDesigner& d = feature.Hosting().Designer();
    auto* editor = form->PlacedEditorPage(TEditorTab::MethodCode)->findChild<TSynEdit*>();
    ASSERT_NE(editor, nullptr);
    // A handler the demo form holds, with a line of user code, and one made by the double click,
    // whose first line after the start marker is the end marker: it is shown with a line to type
    // on before it.
    struct Case {
        const char* event;
        const char* method;
        const char* line;
    } cases[] = {{"OnClick", "Button1Click", " s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text"},
                 {"OnExit", "Button1Exit", " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_EQ(d.CreateEventHandler(d.FindObject("Button1"), c.event), c.method);
        QApplication::processEvents();
        ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
        const TCacheMethod* m = DemoForm().FindMethod(c.method);
        ASSERT_NE(m, nullptr);
        const int marker = UserCodeStart(m->Code);
        ASSERT_GE(marker, 0);
        ASSERT_LT(static_cast<std::size_t>(marker) + 1, m->Code.size());
        // The editor's text breaks its lines in two characters; the caret must still stand on
        // the line after the marker, after its leading blank.
        TSynEditBuffer buffer(*editor);
        EXPECT_TRUE(editor->text().contains(QStringLiteral("\r\n")));
        EXPECT_EQ(buffer.CaretXY(), (TBufferCoord{2, marker + 2}));
        EXPECT_EQ(buffer.Line(marker + 1).toStdString(), c.line);
        EXPECT_FALSE(buffer.SelAvail());
    }
}
