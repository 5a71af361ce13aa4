// The main window over a slow link (the emulator behind a proxy that holds each request back):
// while a save waits for the server the window repaints, with the wait cursor up, and what the user
// presses meanwhile neither edits the document being saved nor starts a second command.

#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/CommandRegistry.h"
#include "integration/DemoWindow.h"
#include "support/FaultProxy.h"

#include <QCursor>
#include <QStatusBar>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr char kClass[] = "User.DemoForm";
constexpr char kTyped[] = " s ^Slow=1";

// Counts the paints of the window's widgets while a request waits, the status bar's apart.
class PaintCounter : public QObject {
public:
    PaintCounter(QMainWindow& window, const TMConnect& connection)
        : window_(window), connection_(connection) {}
    int window = 0, statusBar = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType() || !connection_.Waiting())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() == &window_) {
            ++window;
            if (window_.statusBar()->isAncestorOf(w))
                ++statusBar;
        }
        return false;
    }

private:
    QMainWindow& window_;
    const TMConnect& connection_;
};

class SlowLink : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        proxy = std::make_unique<FaultProxy>(emulator->Port());
        SetDemoValues(dialog.values, proxy->Port());
        OpenOtherSession(other, *emulator);
        dm = std::make_unique<TDM>(dialog.values, hive.hive.get());
        ASSERT_TRUE(dm->CC.Active());
        form = std::make_unique<TMainForm>(dialog);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        dm.reset();
        other.SetActive(false);
        SetApplicationTitle(text::kProgramTitle);
    }

    // Every method's code as a fresh load from the server reads it.
    std::string ServerCopy() {
        TCacheClass c;
        c.SetClassName(kClass);
        classmodel::TClassServer(other, c).Load(false);
        std::string copy;
        for (const TCacheMethod& m : c.Methods) {
            copy += "method " + m.Name + "\n";
            for (std::string_view line : m.Code)
                copy.append("  ").append(line).append("\n");
        }
        return copy;
    }

    // The handler's node clicked in the class tree and a line typed into its user code.
    TSynEdit* EditHandler() {
        TClassTreeNode* node = form->ClassEditor().Explorer().FindClassTreeNode(
            TClassNodeKind::Method, kClass, nullptr, "Button1Click");
        if (!node)
            return nullptr;
        TClassTreeView* view = form->ClassEditor().ClassTree;
        const QModelIndex index = static_cast<TClassTreeModel*>(view->model())->IndexOf(node);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
        QApplication::processEvents();
        TSynEdit* code = form->ClassPages().CodeEditor;
        for (int line = 0; line < code->lines(); ++line)
            if (code->text(line).startsWith(QStringLiteral(" ;Beginning of user code"))) {
                code->setFocus();
                code->setCursorPosition(line,
                                        static_cast<int>(std::string(" ;Beginning of user code").size()));
                QTest::keyClick(code, Qt::Key_Return);
                QTest::keyClicks(code, kTyped);
                return code;
            }
        return nullptr;
    }

    QTemporaryDir dir;
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<FaultProxy> proxy;
    TMConnect other; // another user, straight to the emulator
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(SlowLink, ASaveRepaintsTheWindowAndWhatIsPressedMeanwhileReachesNothing) {
    ASSERT_EQ(form->CurrentClassName(), kClass);
    TSynEdit* code = EditHandler();
    ASSERT_NE(code, nullptr);
    QApplication::processEvents();
    const QString edited = code->text();

    PaintCounter paints(*form, dm->CC);
    qApp->installEventFilter(&paints);
    // Runs in the first wait of the save (posted events are delivered there), presses keys, then
    // comes back in each wait after, looking at the cursor, until the status bar has been
    // repainted in one, and lets the rest of the save go at full speed.
    bool pressed = false, waitCursor = false;
    QString textMidSave;
    std::function<void()> duringSave = [&] {
        waitCursor |=
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (!pressed) {
            pressed = true;
            QTest::keyClicks(code, QStringLiteral("QQZZ"));
            QTest::keyClick(code, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(code, Qt::Key_F9, Qt::ControlModifier);
            textMidSave = code->text();
        }
        if (paints.statusBar == 0 && dm->CC.Waiting())
            QMetaObject::invokeMethod(form.get(), duringSave, Qt::QueuedConnection);
        else
            proxy->Delay(std::chrono::milliseconds(0));
    };
    proxy->Delay(std::chrono::milliseconds(40));
    QMetaObject::invokeMethod(form.get(), duringSave, Qt::QueuedConnection);
    RunGuarded([&] { form->CommandRegistry().RunHandler(TCommandId::Save); });
    proxy->Delay(std::chrono::milliseconds(0));
    qApp->removeEventFilter(&paints);

    ASSERT_TRUE(pressed) << "the save never waited";
    EXPECT_TRUE(waitCursor);
    EXPECT_GT(paints.statusBar, 0);
    EXPECT_EQ(textMidSave, edited);
    // Nothing failed, and no box came up in the middle of the save.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    QApplication::processEvents();
    EXPECT_FALSE(code->text().contains(QStringLiteral("QQZZ")));
    const std::string saved = ServerCopy();
    EXPECT_NE(saved.find(kTyped), std::string::npos) << saved;
    EXPECT_EQ(saved.find("QQZZ"), std::string::npos) << saved;
}

} // namespace
