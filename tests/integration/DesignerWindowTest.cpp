// The designer as a user meets it in the main window, offscreen against the emulator's demo form,
// by mouse and keys: a new handler's code line, label captions and font colours, the form's outer
// and client size, New ClassForm's page, and pictures of each kind on the surface, after a save
// and a reopen, and in the preview. Each step asserts what the window shows and what reached the
// server.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "designer/DesignModel.h"
#include "designer/DesignText.h"
#include "designer/EventMethods.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/MetafileFixtures.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "formrun/FormPreview.h"
#include "formrun/ui/PlayerWindow.h"
#include "integration/DemoWindow.h"
#include "serverlink/Connection.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class DesignerWindow : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        Activate();
    }
    void Activate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::string Transcript() const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::unique_ptr<TCacheClass> Reread(const std::string& name = "User.DemoForm") {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName(name);
        classmodel::TClassServer(dm->CC, *cls).Load(false);
        cls->LoadDesignFromMethods();
        return cls;
    }
    TCacheClass& DemoForm() { return *Explorer().FindRegisteredClass("User.DemoForm"); }
    TDesignerFeature& Feature() { return form->Designer(); }
    TFormDesigner& Design() { return Feature().Hosting().Designer(); }
    TDesignSurface& Surface() { return *Feature().DesignSurface; }
    TObjectInspector& Inspector() { return *Feature().FInspector; }

    void ClickTab(QTabWidget* tabs, QWidget* page) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
        QApplication::processEvents();
    }
    void ShowDesign() {
        ClickTab(form->PC, form->EditorPage(TEditorPage::Design));
        ASSERT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    }
    void ClickObject(const std::string& name) {
        QTest::mouseClick(&Surface(), Qt::LeftButton, {},
                          Surface().WidgetRect(Design().FindObject(name)).center());
        QApplication::processEvents();
    }
    // A click on the form's client area away from its controls, at its top right corner.
    void ClickForm() {
        const TDesignRect client = Design().ClientRect(Design().Root());
        QTest::mouseClick(&Surface(), Qt::LeftButton, {},
                          Surface().ClientOrigin() + QPoint(client.Width - 6, 6));
        QApplication::processEvents();
        ASSERT_EQ(Design().Selection(), std::vector<TDesignObject*>{Design().Root()});
    }
    void InspectorTab(int tab) {
        QTabBar* tabs = Inspector().tcObjectInspector;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QApplication::processEvents();
    }
    QRect RowRect(const QModelIndex& index) {
        QTreeView* grid = Inspector().FInspector;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            grid->expand(p.siblingAtColumn(0));
        grid->scrollTo(index);
        return grid->visualRect(index);
    }
    // A click on the property's value, the text typed over it and Enter.
    void TypeValue(const char* path, const char* text) {
        InspectorTab(0);
        QTreeView* grid = Inspector().FInspector;
        const QModelIndex value = Inspector().Model().FindPath(path);
        ASSERT_TRUE(value.isValid()) << path;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowRect(value).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->indexWidget(value) != nullptr; }, 5000)) << path;
        QWidget* editor = grid->indexWidget(value);
        if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit())
            editor = box->lineEdit();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    std::string Shown(const char* path) {
        return Inspector().Model().ValueText(Inspector().Model().FindPath(path));
    }
    void DoubleClickRow(const char* path) {
        QTreeView* grid = Inspector().FInspector;
        const QModelIndex name = Inspector().Model().FindPath(path).siblingAtColumn(0);
        ASSERT_TRUE(name.isValid()) << path;
        const QPoint at = RowRect(name).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // A double click on an event's value cell: the click opens its editor, the double click lands
    // on what is under the mouse then.
    void DoubleClickEvent(const char* event) {
        InspectorTab(1);
        QTreeView* grid = Inspector().FInspector;
        const QModelIndex value = Inspector().Model().FindPath(event);
        ASSERT_TRUE(value.isValid()) << event;
        const QPoint cell = RowRect(value).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
        QWidget* under = grid->viewport()->childAt(cell);
        ASSERT_NE(under, nullptr);
        QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(grid->viewport(), cell));
        QApplication::processEvents();
    }
    // Save is off on the Object Inspector's page: the class's Basic page, then Ctrl+F2 in the tree.
    void Save() {
        ClickTab(form->PC, form->PlacedEditorPage(TEditorTab::ClassBasic));
        ASSERT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::Classes));
        Click(Node(TClassNodeKind::Class, "User.DemoForm", "User.DemoForm"));
        QWidget* tree = form->ClassEditor().ClassTree;
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        ASSERT_FALSE(DemoForm().Modified);
    }
    // A palette button by its class, on the palette page of that name.
    void DropFromPalette(const char* page, const char* serverClass, QPoint at) {
        for (QAction* a : Feature().pmCategories->actions())
            if (a->text() == QString::fromLatin1(page))
                a->trigger();
        QToolButton* button = nullptr;
        for (QToolButton* b : Feature().PaletteButtons())
            if (b->toolTip() == QString::fromLatin1(serverClass))
                button = b;
        ASSERT_NE(button, nullptr) << serverClass;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(&Surface(), Qt::LeftButton, {}, Surface().ClientOrigin() + at);
        QApplication::processEvents();
    }
    QImage SurfacePicture() { return Surface().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The preview as the player stand-in shows the class last saved, painted once.
    QImage Preview(TDesignSurface*& surface, std::unique_ptr<TPlayerWindow>& window, TFormPreview& preview) {
        previewLink = std::make_unique<TMConnect>();
        preview = LoadFormPreview(
            *previewLink,
            ReadPlayerArguments({"-fUser.DemoForm", "-h127.0.0.1", "-p" + std::to_string(emulator->Port()),
                                 "-nUSER", "-t20000"}),
            "");
        EXPECT_EQ(preview.Failure, "");
        window = std::make_unique<TPlayerWindow>(preview);
        surface = window->Surface;
        if (!surface)
            return {};
        QImage image(surface->size(), QImage::Format_RGB32);
        surface->render(&image);
        return image;
    }
    std::unique_ptr<TMConnect> previewLink;
};

// Pixels of the rectangle close to the colour: anti-aliased text keeps its colour in its strokes.
int PixelsNear(const QImage& image, const QRect& r, QColor colour) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
            const QColor p = image.pixelColor(x, y);
            n += std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                 std::abs(p.blue() - colour.blue()) < 40;
        }
    return n;
}

std::vector<std::string> CodeOf(const TCacheMethod& m) {
    return {m.Code.begin(), m.Code.end()};
}

// A value of the design as stored on the server.
const TDesignValue* StoredValue(const TDesign& design, const std::string& object, const char* path) {
    const TDesignObject* o = design.Find(object);
    return o ? o->Value(path) : nullptr;
}

} // namespace

// A double click on an empty event cell opens the new handler with the caret on a line of its
// own before the end marker: typed code stays off the marker line and reaches the server so, and
// a handler left empty keeps the template's lines and is still empty.
TEST_F(DesignerWindow, ANewHandlersCodeIsTypedOnALineOfItsOwn) {
    const struct {
        const char* event;
        const char* method;
        const char* typed;
    } cases[] = {{"OnEnter", "Edit1Enter", "w \"enter\""}, {"OnExit", "Edit1Exit", ""}};
    const std::vector<std::string> header = {" ; Args format: $lb(Sender)", " n Sender",
                                             " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))",
                                             " ;Beginning of user code"};
    const std::vector<std::string> footer = {" ;End of user code", " s Args=$lb(Sender)", " q"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        ShowDesign();
        ClickObject("Edit1");
        DoubleClickEvent(c.event);
        ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
        TSynEdit* code = form->ClassPages().CodeEditor;
        ASSERT_TRUE(QApplication::focusWidget() == code || code->isAncestorOf(QApplication::focusWidget()));
        TSynEditBuffer buffer(*code);
        EXPECT_EQ(buffer.CaretXY(), (TBufferCoord{2, 5}));
        EXPECT_EQ(buffer.Line(4), " ");
        EXPECT_EQ(buffer.Line(5), " ;End of user code");
        EXPECT_FALSE(form->ClassPages().PageModified());
        QTest::keyClicks(code, c.typed);
        // Leaving the typed code keeps it.
        if (*c.typed)
            dialogs.answers.push_back(TModalResult::mrYes);
        ShowDesign();
        dialogs.shown.clear();
        dialogs.answers.clear();

        const TCacheMethod* m = DemoForm().FindMethod(c.method);
        ASSERT_NE(m, nullptr);
        std::vector<std::string> lines = header;
        if (*c.typed)
            lines.push_back(std::string(" ") + c.typed);
        lines.insert(lines.end(), footer.begin(), footer.end());
        EXPECT_EQ(CodeOf(*m), lines);
        EXPECT_EQ(EventMethodState(*m), *c.typed ? hsKept : hsEmpty);
        if (!*c.typed)
            continue;
        Save();
        const std::string sent = Transcript();
        // The line as the transcript writes a value sent: its quotes escaped.
        EXPECT_NE(sent.find("\" w \\\"enter\\\"\""), std::string::npos);
        EXPECT_EQ(sent.find("enter\\\";End of user code"), std::string::npos);
        const auto back = Reread();
        const TCacheMethod* stored = back->FindMethod(c.method);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(CodeOf(*stored), lines);
        const auto design = ReadDesignText(back->Design, TComponentMetadata::Instance().Classifier());
        ASSERT_NE(StoredValue(*design, "Edit1", c.event), nullptr);
        EXPECT_EQ(StoredValue(*design, "Edit1", c.event)->Text, c.method);
    }
}

// A dropped label takes its caption's size; text is drawn in its font's colour, on the surface
// and in the preview, and the label reaches the server as wide as its caption.
TEST_F(DesignerWindow, LabelsShowTheirWholeCaptionAndTextTakesItsFontsColour) {
    ShowDesign();
    DropFromPalette("Standard", "%TMLabel", {40, 120});
    const TDesignObject* label = Design().FindObject("Label2");
    ASSERT_NE(label, nullptr);
    TypeValue("Caption", "A longer caption text");
    const struct {
        const char* object;
        const char* colourName;
        QColor colour;
    } cases[] = {{"Label2", "clBlue", QColor(0, 0, 255)}, {"Button1", "clRed", QColor(255, 0, 0)}};
    for (const auto& c : cases) {
        ClickObject(c.object);
        TypeValue("Font.Color", c.colourName);
        EXPECT_EQ(Shown("Font.Color"), c.colourName);
    }
    const QFont font = Surface().FontOf(label);
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("A longer caption text"));
    ClickObject("Label2");
    EXPECT_GE(std::stoi(Shown("Width")), width);
    EXPECT_LE(std::stoi(Shown("Width")), width + 2);
    EXPECT_EQ(std::stoi(Shown("Height")), QFontMetrics(font).height());

    const auto check = [&](const QImage& picture, const std::function<QRect(const char*)>& rect) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.object);
            // The text's pixels are of its colour; a frame's darkest lines are not text.
            EXPECT_GT(PixelsNear(picture, rect(c.object), c.colour), 8);
            EXPECT_GT(PixelsNear(picture, rect(c.object), c.colour),
                      3 * PixelsNear(picture, rect(c.object), Qt::black));
        }
        // The caption's end, past the width a label is dropped with.
        const QRect r = rect("Label2");
        EXPECT_GE(r.width(), width);
        EXPECT_GT(
            PixelsNear(picture, QRect(r.left() + 40, r.top(), r.width() - 40, r.height()), cases[0].colour),
            4);
    };
    ClickForm();
    {
        SCOPED_TRACE("the design surface");
        const QImage picture = SurfacePicture();
        check(picture, [&](const char* name) { return Surface().WidgetRect(Design().FindObject(name)); });
    }
    Save();
    const auto back = Reread();
    const auto design = ReadDesignText(back->Design, TComponentMetadata::Instance().Classifier());
    ASSERT_NE(StoredValue(*design, "Label2", "Width"), nullptr);
    EXPECT_EQ(StoredValue(*design, "Label2", "Width")->Integer,
              Design().Bounds(Design().FindObject("Label2")).Width);
    EXPECT_EQ(StoredValue(*design, "Label2", "Font.Color")->Text, "clBlue");
    EXPECT_EQ(StoredValue(*design, "Button1", "Font.Color")->Text, "clRed");
    {
        // The preview lays the stored design out as the designer does.
        SCOPED_TRACE("the preview");
        TDesignSurface* surface = nullptr;
        std::unique_ptr<TPlayerWindow> window;
        TFormPreview preview;
        const QImage picture = Preview(surface, window, preview);
        ASSERT_NE(surface, nullptr);
        check(picture, [&](const char* name) { return Surface().WidgetRect(Design().FindObject(name)); });
    }
}

// The form's outer and client size follow each other in the inspector, by the frame its border
// style gives, and reach the server agreeing: each step is saved and read back.
TEST_F(DesignerWindow, TheFormsHeightFollowsItsClientHeightAndBothAreStoredAlike) {
    ShowDesign();
    ClickForm();
    ASSERT_EQ(Shown("Height"), "200");
    ASSERT_EQ(Shown("ClientHeight"), "173");
    const struct {
        const char* path;
        const char* typed;
        int height, clientHeight;
    } steps[] = {
        {"ClientHeight", "330", 357, 330},     // a sizeable frame: 4 + 19 + 4
        {"BorderStyle", "bsDialog", 355, 330}, // a fixed frame of 3: the client size stays
        {"Height", "300", 300, 275},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.path) + " " + s.typed);
        TypeValue(s.path, s.typed);
        EXPECT_EQ(Shown("Height"), std::to_string(s.height));
        EXPECT_EQ(Shown("ClientHeight"), std::to_string(s.clientHeight));
        EXPECT_EQ(Surface().WidgetRect(Design().Root()).height(), s.height);
        Save();
        EXPECT_NE(Transcript().find(" ;  Height = " + std::to_string(s.height)), std::string::npos);
        const auto back = Reread();
        const auto design = ReadDesignText(back->Design, TComponentMetadata::Instance().Classifier());
        ASSERT_NE(StoredValue(*design, "DesignForm", "Height"), nullptr);
        ASSERT_NE(StoredValue(*design, "DesignForm", "ClientHeight"), nullptr);
        EXPECT_EQ(StoredValue(*design, "DesignForm", "Height")->Integer, s.height);
        EXPECT_EQ(StoredValue(*design, "DesignForm", "ClientHeight")->Integer, s.clientHeight);
        ShowDesign();
        ClickForm();
    }
}

// File > New ClassForm... makes the form class and opens it on its design.
TEST_F(DesignerWindow, NewClassFormOpensTheNewClassOnTheDesignPage) {
    QMenu* file = nullptr;
    for (QObject* o : form->miNewClassForm->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            file = menu;
    ASSERT_NE(file, nullptr);
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 5000));
    dialogs.inputAnswers = {"Road"};
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(form->miNewClassForm).center());
    QApplication::processEvents();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(form->CurrentClassName(), "User.Road");
    EXPECT_EQ(form->PC->currentWidget(), form->EditorPage(TEditorPage::Design));
    EXPECT_EQ(form->pcClasses->currentWidget(), form->LeftPage(TLeftPage::ObjectInspector));
    EXPECT_TRUE(Surface().isVisible());
    EXPECT_EQ(Design().Root()->ChildCount(), 0u);
    // The new class takes a control dropped on it.
    DropFromPalette("Standard", "%TMButton", {16, 16});
    EXPECT_NE(Explorer().FindRegisteredClass("User.Road")->FindProperty("Button1"), nullptr);
}

// A WMF, an EMF and a bitmap chosen in the Picture editor of three image controls show on the
// surface, survive a save and a reopen of the window, and show in the preview.
TEST_F(DesignerWindow, PicturesOfEveryKindShowOnTheSurfaceAfterAReopenAndInThePreview) {
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "BMP");
    const struct {
        const char* file;
        std::string bytes;
        QColor colour;
    } cases[] = {
        {"red.wmf", WmfData({30, 20, {{0, 0, 30, 20, 0xFF0000}}, {}, {}}), QColor(255, 0, 0)},
        {"green.emf", EmfData({30, 20, {{0, 0, 30, 20, 0x00FF00}}, {}, {}}), QColor(0, 255, 0)},
        {"blue.bmp", bmp.toStdString(), QColor(0, 0, 255)},
    };
    ShowDesign();
    std::vector<std::string> images;
    int x = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
        out.close();
        DropFromPalette("Additional", "%TMImage", {x, 100});
        x += 112;
        ASSERT_EQ(Design().Selection().size(), 1u);
        images.push_back(Design().Selection().front()->Name());
        dialogs.files.push_back(path.toStdString());
        DoubleClickRow("Picture");
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        ASSERT_NE(Design().Selection().front()->Value("Picture.Data"), nullptr);
    }
    const auto check = [&](const QImage& picture, TDesignSurface& surface, TFormDesigner& design) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(cases[i].file);
            const QRect r = surface.WidgetRect(design.FindObject(images[i]));
            // The picture at its own size from the corner, the form's face beside it.
            EXPECT_GT(PixelsNear(picture, QRect(r.topLeft() + QPoint(2, 2), QSize(26, 16)), cases[i].colour),
                      26 * 16 * 9 / 10);
            EXPECT_EQ(
                PixelsNear(picture, QRect(r.topLeft() + QPoint(40, 40), QSize(40, 40)), cases[i].colour), 0);
        }
    };
    ClickForm();
    {
        SCOPED_TRACE("the design surface");
        check(SurfacePicture(), Surface(), Design());
    }
    Save();
    const auto back = Reread();
    const auto stored = ReadDesignText(back->Design, TComponentMetadata::Instance().Classifier());
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_NE(StoredValue(*stored, images[i], "Picture.Data"), nullptr) << images[i];
    {
        SCOPED_TRACE("the window opened again");
        form.reset();
        form = MakeWindow();
        form->show();
        QApplication::processEvents();
        Activate();
        ShowDesign();
        ClickForm();
        check(SurfacePicture(), Surface(), Design());
    }
    {
        SCOPED_TRACE("the preview");
        TDesignSurface* surface = nullptr;
        std::unique_ptr<TPlayerWindow> window;
        TFormPreview preview;
        const QImage picture = Preview(surface, window, preview);
        ASSERT_NE(surface, nullptr);
        check(picture, Surface(), Design());
    }
}
