// The designer's widgets offscreen: every palette class drawn inside its own rectangle and found
// there again, the palette's pending class and the arrow, the inspector's tabs and F12.
#include "classeditor/ExplorerFixture.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/MetafileFixtures.h"
#include "designer/PaletteClasses.h"
#include "designer/PropertyEditors.h"
#include "designer/ui/ControlPainters.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "frame/CommandRegistry.h"
#include "frame/CommandTable.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class PlainSite : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

QImage Render(QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// The largest difference of one colour channel between two pictures of one size.
int MaxDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// Answers the form-class test of the start class.
class FormClassServer : public NoServer {
public:
    std::string Execute(const std::string&) override { return {}; }
    std::string GetValue(const std::string& e) override { return e == "isForm" ? form : web; }
    std::string form = "1";
    std::string web = "0";
};

} // namespace

// Every class of the palette's pages has a drawing of its own: no two glyphs are the same picture
// (the data-aware controls differ from their plain ones by a badge), and none is blank.
TEST(PaletteGlyphs, EveryPaletteClassHasADistinctDrawnGlyph) {
    std::vector<std::pair<std::string, QImage>> glyphs;
    for (const TPaletteClassInfo& info : PaletteClasses()) {
        if (!*info.Page)
            continue;
        const QImage image = PaletteGlyph(info.ClassName, info.Glyph).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24)) << info.ClassName;
        int drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                drawn += qAlpha(image.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 40) << info.ClassName;
        for (const auto& [other, seen] : glyphs)
            EXPECT_NE(image, seen) << info.ClassName << " looks like " << other;
        glyphs.emplace_back(info.ClassName, image);
    }
    EXPECT_GT(glyphs.size(), 60u);
    // A class without a drawing still gets one, unlike every palette class.
    const QImage unknown = PaletteGlyph("CNoSuchControl", 0).toImage();
    for (const auto& [name, seen] : glyphs)
        EXPECT_NE(unknown, seen) << name;
}

TEST(DesignSurface, EveryPaletteClassPaintsInsideItsRectangleAndHitTestsToItself) {
    for (const TPaletteClassInfo& info : PaletteClasses()) {
        if (!*info.Page)
            continue;
        PlainSite site;
        TFormDesigner designer(TComponentMetadata::Instance(), site);
        designer.SetBounds(designer.Root(), {0, 0, 400, 240});
        TDesignSurface surface(designer);
        surface.DesignChanged();
        const QImage blank = Render(surface);
        TDesignObject* o = designer.Insert(info.ClassName, designer.Root(), {40, 40, 0, 0});
        ASSERT_NE(o, nullptr) << info.ClassName;
        designer.Select(designer.Root());
        const QImage drawn = Render(surface);
        const QRect r = surface.WidgetRect(o);
        EXPECT_EQ(surface.ObjectAt(r.center()), o) << info.ClassName;
        if (!designer.IsControl(o))
            continue; // a tile carries its name below it
        bool changed = false;
        QPoint outside(-1, -1);
        const auto rowBytes = static_cast<std::size_t>(blank.bytesPerLine());
        for (int y = 0; y < blank.height(); ++y)
            if (std::memcmp(blank.constScanLine(y), drawn.constScanLine(y), rowBytes) != 0)
                for (int x = 0; x < blank.width(); ++x)
                    if (blank.pixel(x, y) != drawn.pixel(x, y)) {
                        changed = true;
                        if (!r.contains(x, y) && outside.x() < 0)
                            outside = {x, y};
                    }
        EXPECT_TRUE(changed) << info.ClassName << " drew nothing";
        EXPECT_LT(outside.x(), 0) << info.ClassName << " drew at " << outside.x() << "," << outside.y()
                                  << " outside " << r.x() << "," << r.y() << " " << r.width() << "x"
                                  << r.height();
    }
}

class DesignerFeatureTest : public ::testing::Test {
protected:
    DesignerFeatureTest() {
        host.server = &server;
        editorPages.addTab(&classPage, "Basic");
        feature = std::make_unique<TDesignerFeature>(host, explorer, &editorPages);
        // The frame would stand the Design page between the class's pages.
        editorPages.addTab(feature->DesignPage(), "Design");
        editorPages.addTab(&codePage, "Code");
        inspectorPage = feature->InspectorPage();
        bus = feature->Hosting().Bus().AddListener([this](TDesignerMessage& m) {
            if (m.Msg == cmPaletteClick)
                sentClasses.push_back(m.WParam);
        });
    }
    // The frame owns the pages and the palette; here the test is the frame.
    ~DesignerFeatureTest() override {
        feature.reset();
        delete inspectorPage;
        qDeleteAll(host.paletteWidgets);
    }
    FakeHost host;
    FormClassServer server;
    TClassExplorer explorer{host};
    QTabWidget editorPages;
    QWidget classPage, codePage;
    std::unique_ptr<TDesignerFeature> feature;
    QWidget* inspectorPage = nullptr;
    std::vector<std::string> sentClasses;
    int bus = 0;
};

TEST_F(DesignerFeatureTest, APaletteClickPendsItsClassAndTheArrowTakesItBack) {
    feature->FrameShown();
    ASSERT_FALSE(feature->pmCategories->actions().isEmpty());
    EXPECT_EQ(feature->tbCategories->text(), feature->pmCategories->actions().front()->text());
    EXPECT_TRUE(feature->PaletteButtons().empty()); // no page until one is picked
    feature->pmCategories->actions().front()->trigger();
    ASSERT_FALSE(feature->PaletteButtons().empty());
    QToolButton* first = feature->PaletteButtons().front();
    EXPECT_EQ(first->toolTip(), "%TMMainMenu");
    EXPECT_EQ(first->geometry(), QRect(0, 0, 27, 27));

    QToolButton* button = feature->PaletteButtons()[3];
    button->click();
    EXPECT_EQ(feature->Hosting().Designer().PaletteClassToInsert, "CEdit");
    EXPECT_EQ(sentClasses, std::vector<std::string>{"CEdit"});
    EXPECT_FALSE(feature->tbArrow->isChecked());

    feature->tbArrow->click();
    EXPECT_TRUE(feature->Hosting().Designer().PaletteClassToInsert.empty());
    EXPECT_TRUE(feature->tbArrow->isChecked());
    for (QToolButton* b : feature->PaletteButtons())
        EXPECT_FALSE(b->isChecked());
    // With no button down a click sends nothing.
    feature->PaletteButtonClick(nullptr);
    EXPECT_EQ(sentClasses.size(), 1u);
}

TEST_F(DesignerFeatureTest, APaletteForEveryKindOfStartClass) {
    struct Case {
        const char* form;
        const char* web;
        std::vector<TPalletePage> palette;
    } cases[] = {
        {"1", "0", BuildFormPalette()}, {"0", "1", BuildWebPalette()}, {"0", "0", BuildEmptyPalette()}};
    for (const Case& c : cases) {
        server.form = c.form;
        server.web = c.web;
        feature->FrameShown();
        ASSERT_EQ(feature->pmCategories->actions().size(), static_cast<int>(c.palette.size()))
            << c.form << c.web;
        for (std::size_t i = 0; i < c.palette.size(); ++i)
            EXPECT_EQ(feature->pmCategories->actions()[static_cast<int>(i)]->text().toStdString(),
                      c.palette[i].Caption);
        feature->pmCategories->actions().back()->trigger();
        EXPECT_EQ(feature->PaletteButtons().size(), c.palette.back().Items.size()) << c.form << c.web;
    }
    EXPECT_TRUE(BuildEmptyPalette().front().Items.empty());
    EXPECT_EQ(BuildWebPalette().front().Caption, "HTML");
}

TEST_F(DesignerFeatureTest, TheInspectorTabsSwitchTheFilterAndF12TogglesTheDesignPage) {
    feature->FInspector->tcObjectInspector->setCurrentIndex(1);
    EXPECT_EQ(feature->FInspector->Model().Filter(), kEventsFilter);
    feature->FInspector->tcObjectInspector->setCurrentIndex(0);
    EXPECT_EQ(feature->FInspector->Model().Filter(), kPropertiesFilter);

    EXPECT_EQ(editorPages.currentWidget(), &classPage);
    EXPECT_TRUE(host.registry.RunHandler(TCommandId::DesignWindow));
    EXPECT_EQ(editorPages.currentWidget(), feature->DesignPage());
    host.registry.RunHandler(TCommandId::DesignWindow);
    EXPECT_EQ(editorPages.currentWidget(), &codePage);
    editorPages.setTabVisible(1, false);
    host.registry.RunHandler(TCommandId::DesignWindow);
    EXPECT_EQ(editorPages.currentWidget(), &codePage);
}

// The layout dialogs have no menu entry in this edition, but their commands run them while the
// feature lives; enabling is the command state's (the Object Inspector page).
TEST_F(DesignerFeatureTest, TheLayoutCommandsRunTheirDialogs) {
    const struct {
        TCommandId id;
        const char* title;
    } commands[] = {{TCommandId::Align, "Alignment"},
                    {TCommandId::Size, "Size"},
                    {TCommandId::Scale, "Scale"},
                    {TCommandId::CreationOrder, "Creation Order"},
                    {TCommandId::TabOrder, "Edit Tab Order"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.title);
        QString shown;
        // Closes the dialog once it is up; the handler's exec returns then.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
                closer.stop();
            }
        });
        closer.start();
        EXPECT_TRUE(host.registry.RunHandler(c.id));
        EXPECT_EQ(shown.toStdString(), c.title);
        TCommandWindowState state;
        state.leftPage = TLeftPage::ObjectInspector;
        EXPECT_TRUE(UpdateCommandState(state).Enabled(c.id));
        state.leftPage = TLeftPage::Classes;
        EXPECT_FALSE(UpdateCommandState(state).Enabled(c.id));
        EXPECT_STREQ(CommandInfo(c.id).shortcut, "");
    }
    feature.reset();
    for (const auto& c : commands)
        EXPECT_FALSE(host.registry.HasHandler(c.id)) << c.title;
}

TEST(DesignSurface, MouseInsertsMovesAndSelectsThroughTheDesigner) {
    PlainSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.SetBounds(designer.Root(), {0, 0, 400, 300});
    TDesignSurface surface(designer);
    surface.show();
    const QPoint origin = surface.ClientOrigin();
    // A pending class is inserted where the click is, on the grid.
    designer.PaletteClassToInsert = "CButton";
    QTest::mouseClick(&surface, Qt::LeftButton, {}, origin + QPoint(150, 100));
    TDesignObject* button = designer.FindObject("Button1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(designer.Bounds(button), (TDesignRect{144, 96, 75, 25}));
    EXPECT_TRUE(designer.PaletteClassToInsert.empty());
    // A drag moves the selection by whole grid steps.
    const QPoint inside = surface.WidgetRect(button).center();
    QTest::mousePress(&surface, Qt::LeftButton, {}, inside);
    QTest::mouseMove(&surface, inside + QPoint(20, 3));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, inside + QPoint(20, 3));
    EXPECT_EQ(designer.Bounds(button).Left, 160);
    EXPECT_EQ(designer.Bounds(button).Top, 96);
    // A click on the form selects the form; Delete on a selected control removes it.
    QTest::mouseClick(&surface, Qt::LeftButton, {}, origin + QPoint(5, 5));
    EXPECT_EQ(designer.Selection().front(), designer.Root());
    QTest::mouseClick(&surface, Qt::LeftButton, {}, surface.WidgetRect(button).center());
    QTest::keyClick(&surface, Qt::Key_Delete);
    EXPECT_EQ(designer.FindObject("Button1"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("Button1"), nullptr);
}

// The form's face is laid down just ahead of the controls on it, in their painting order: a
// control painted before one above it, a tile and its name, a panel's own control all keep their
// pixels, and every pixel outside them is the empty form's.
TEST(DesignSurface, TheFaceUnderTheControlsIsLaidBeforeEachAndNeverOverIt) {
    const std::string head = "object DesignForm: TDesignForm\r\n  Width = 320\r\n  Height = 260\r\n";
    // In painting order, from the lowest on the form to the highest.
    const std::vector<std::string> objects = {
        "  object Edit1: CEdit\r\n    Left = 16\r\n    Top = 190\r\n    Width = 90\r\n    Height = 21\r\n"
        "    Text = 'Text'\r\n  end\r\n",
        "  object Timer1: CTimer\r\n    Left = 200\r\n    Top = 150\r\n  end\r\n",
        "  object Panel1: CPanel\r\n    Left = 16\r\n    Top = 70\r\n    Width = 150\r\n    Height = 60\r\n"
        "    Caption = ''\r\n    object Button1: CButton\r\n      Left = 8\r\n      Top = 8\r\n"
        "      Width = 75\r\n      Height = 25\r\n      Caption = 'Go'\r\n    end\r\n  end\r\n",
        "  object Label1: CLabel\r\n    Left = 120\r\n    Top = 12\r\n    Width = 80\r\n    Height = 13\r\n"
        "    Caption = 'Name:'\r\n  end\r\n",
    };
    const auto render = [&](const std::string& body, std::vector<QRect>* extents) {
        PlainSite site;
        TFormDesigner designer(TComponentMetadata::Instance(), site);
        designer.LoadDesign(head + body + "end\r\n");
        TDesignSurface surface(designer);
        if (extents)
            for (std::size_t i = 0; i < designer.Root()->ChildCount(); ++i) {
                const TDesignObject* o = designer.Root()->Child(i);
                QRect r = surface.WidgetRect(o);
                if (!designer.IsControl(o))
                    r |= QRect(r.left() - 30, r.bottom() + 1, r.width() + 60, 14); // its name
                extents->push_back(r);
            }
        return Render(surface);
    };
    std::string all;
    for (const std::string& o : objects)
        all += o;
    std::vector<QRect> extents;
    const QImage whole = render(all, &extents);
    ASSERT_EQ(extents.size(), objects.size());
    const QImage empty = render("", nullptr);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const QImage alone = render(objects[i], nullptr);
        const QRect r = extents[i] & whole.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(whole.pixel(x, y), alone.pixel(x, y)) << objects[i] << " at " << x << "," << y;
    }
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (std::none_of(extents.begin(), extents.end(),
                             [&](const QRect& r) { return r.contains(x, y); })) {
                ASSERT_EQ(whole.pixel(x, y), empty.pixel(x, y)) << "the face at " << x << "," << y;
            }
}

// Controls of one look share the style's pictures; every edit that changes a look paints the new
// one, as a style drawing every control itself does.
TEST(DesignSurface, EveryEditRepaintsWithTheNewLook) {
    PlainSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.LoadDesign("object DesignForm: TDesignForm\r\n  Width = 320\r\n  Height = 200\r\n"
                        "  object Button1: CButton\r\n    Left = 16\r\n    Top = 16\r\n    Width = 75\r\n"
                        "    Height = 25\r\n    Caption = 'Go'\r\n  end\r\n"
                        "  object Button2: CButton\r\n    Left = 96\r\n    Top = 16\r\n    Width = 75\r\n"
                        "    Height = 25\r\n    Caption = 'Go'\r\n  end\r\n"
                        "  object CheckBox1: CCheckBox\r\n    Left = 16\r\n    Top = 56\r\n    Width = 97\r\n"
                        "    Height = 17\r\n    Caption = 'Tick'\r\n  end\r\n"
                        "  object RadioButton1: CRadioButton\r\n    Left = 120\r\n    Top = 56\r\n"
                        "    Width = 97\r\n    Height = 17\r\n    Caption = 'One'\r\n  end\r\n"
                        "  object Edit1: CEdit\r\n    Left = 16\r\n    Top = 88\r\n    Width = 121\r\n"
                        "    Height = 21\r\n  end\r\nend\r\n");
    TDesignObject* button = designer.FindObject("Button1");
    TDesignObject* check = designer.FindObject("CheckBox1");
    TDesignObject* radio = designer.FindObject("RadioButton1");
    TDesignObject* edit = designer.FindObject("Edit1");
    ASSERT_TRUE(button && check && radio && edit);
    TDesignSurface surface(designer);
    // The same style behind a proxy draws every control itself.
    QProxyStyle plain(QStyleFactory::create(surface.style()->name()));
    TDesignSurface direct(designer);
    direct.setStyle(&plain);
    const QPalette palette = QApplication::palette();
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"a caption", [&] { designer.SetValueOf(button, "Caption", TDesignValue::FromString("Stop")); }},
        {"a check box checked",
         [&] { designer.SetValueOf(check, "Checked", TDesignValue::FromBoolean(true)); }},
        {"a radio button checked",
         [&] { designer.SetValueOf(radio, "Checked", TDesignValue::FromBoolean(true)); }},
        {"a check box cleared",
         [&] { designer.SetValueOf(check, "Checked", TDesignValue::FromBoolean(false)); }},
        {"a colour", [&] { designer.SetValueOf(edit, "Color", TDesignValue::FromIdent("clYellow")); }},
        {"a size",
         [&] {
             designer.SetBounds(button, {16, 120, 120, 40});
         }},
        {"a font", [&] { designer.SetValueOf(check, "Font.Height", TDesignValue::FromInteger(-16)); }},
        {"the selection", [&] { designer.Select(edit); }},
        {"the palette",
         [&] {
             QPalette p = palette;
             p.setColor(QPalette::Button, Qt::green);
             p.setColor(QPalette::Base, Qt::cyan);
             QApplication::setPalette(p);
         }},
    };
    ASSERT_LE(MaxDifference(Render(surface), Render(direct)), 2);
    for (const auto& [what, change] : edits) {
        const QImage before = Render(surface);
        change();
        const QImage after = Render(surface);
        EXPECT_NE(before, after) << what << " changed nothing";
        EXPECT_LE(MaxDifference(after, Render(direct)), 2) << what;
    }
    QApplication::setPalette(palette);
}

// A kept caption layout draws what QPainter::drawText draws, the first time and from the kept
// layout at other places, also on a painter moved by whole pixels or a part of one; captions whose
// glyphs are put side by side include kerned and joined neighbours and marks. Captions it does not
// keep (several lines, mnemonics, spaces at the ends, right alignment, decorated fonts, a
// right-to-left painter) are drawn by drawText itself.
TEST(CaptionLayouts, DrawWhatDrawTextDraws) {
    QFont plain(QStringLiteral("MS Sans Serif"));
    plain.setPixelSize(11);
    QFont bold = plain;
    bold.setPixelSize(16);
    bold.setBold(true);
    QFont italic = plain;
    italic.setItalic(true);
    QFont underlined = plain;
    underlined.setUnderline(true);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    const QFont fonts[] = {plain, bold, italic, underlined, serif};
    const QString texts[] = {QStringLiteral("Button17"),
                             QStringLiteral("fj jf"),
                             QString::fromUtf8("Кнопка Ок"),
                             QString::fromUtf8("abc שלום def"),
                             QStringLiteral("A caption far wider than its box"),
                             QStringLiteral("A&B"),
                             QStringLiteral("two\nlines"),
                             QStringLiteral(" padded "),
                             QStringLiteral("W"),
                             QStringLiteral("AVATAR"),
                             QStringLiteral("Toffee,LT.Yo"),
                             QString::fromUtf8("Кнопка1,Г."),
                             QString::fromUtf8("Lat\u0301ńé")};
    const int flagSets[] = {Qt::AlignCenter | Qt::TextShowMnemonic,
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextShowMnemonic,
                            Qt::AlignLeft | Qt::AlignTop,
                            Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                            Qt::AlignRight | Qt::AlignVCenter,
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
    const QSize sizes[] = {{140, 31}, {23, 9}};
    const Qt::LayoutDirection directions[] = {Qt::LayoutDirectionAuto, Qt::LeftToRight, Qt::RightToLeft};
    // The third box starts left of the picture: pens there are cut towards zero.
    const QPoint first(7, 5), second(180, 44), third(-9, 60);
    const QPointF shifts[] = {{0, 0}, {40, -3}, {0.3, 0.7}};

    const auto paint = [](const QFont& font, Qt::LayoutDirection direction, const QPointF& shift,
                          const auto& draw) {
        QImage image(340, 90, QImage::Format_RGB32);
        image.fill(QColor(212, 208, 200));
        QPainter painter(&image);
        painter.translate(shift);
        painter.setLayoutDirection(direction);
        painter.setFont(font);
        painter.setPen(QColor(20, 40, 120));
        painter.setClipRect(QRect(2, 2, 330, 84));
        draw(painter);
        return image;
    };
    TCaptionLayouts kept;
    for (const QFont& font : fonts)
        for (const QString& text : texts)
            for (const int flags : flagSets)
                for (const QSize& size : sizes)
                    for (const Qt::LayoutDirection direction : directions)
                        for (const QPointF& shift : shifts) {
                            const QRect boxes[] = {{first, size}, {second, size}, {third, size}};
                            const QImage expected = paint(font, direction, shift, [&](QPainter& p) {
                                for (const QRect& box : boxes)
                                    p.drawText(box, flags, text);
                            });
                            const QImage drawn = paint(font, direction, shift, [&](QPainter& p) {
                                for (const QRect& box : boxes)
                                    kept.Draw(p, box, flags, text);
                            });
                            EXPECT_TRUE(drawn == expected)
                                << text.toStdString() << " in " << font.toString().toStdString() << " flags "
                                << flags << " " << size.width() << "x" << size.height() << " direction "
                                << direction << " shifted " << shift.x() << "," << shift.y();
                        }
    // One layout per caption, font, flags, direction and box size, kept while it is drawn; a
    // caption put together from its font's glyphs keeps none.
    EXPECT_GT(kept.Size(), 0u);
    kept.DropUnused();
    QImage image(60, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(plain);
    for (const QString& text : {QStringLiteral("fj jf"), QStringLiteral("fj jf"), QStringLiteral("W")})
        kept.Draw(painter, QRect(0, 0, 60, 20), Qt::AlignCenter, text);
    kept.DropUnused();
    EXPECT_EQ(kept.Size(), 1u);
}

// A caption cut by its box is drawn on a copy of the pixels under it: on every kind of picture,
// within a clip of one rectangle or of several, across the picture's edges and through a widget
// drawn at an offset, the pixels are the ones drawText leaves.
TEST(CaptionLayouts, ACutCaptionDrawsWhatDrawTextDraws) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    const QString text = QStringLiteral("CheckBox1999");
    const QRect boxes[] = {{30, 6, 40, 17}, {-20, 30, 45, 9}, {90, 40, 70, 30}, {150, 2, 40, 13}};
    const std::pair<const char*, QRegion> clips[] = {
        {"none", QRegion()},
        {"a rectangle", QRegion(10, 4, 150, 60)},
        {"two rectangles", QRegion(0, 0, 60, 70) + QRegion(100, 44, 60, 10)},
    };
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_RGB16};
    TCaptionLayouts kept;
    for (const QImage::Format format : formats)
        for (const auto& [what, region] : clips) {
            const QRegion& clip = region;
            const auto paint = [&](const auto& draw) {
                QImage image(170, 70, format);
                image.fill(QColor(212, 208, 200));
                // Stripes under the captions: a copy of the wrong pixels shows.
                QPainter painter(&image);
                for (int x = 0; x < image.width(); x += 3)
                    painter.fillRect(x, 0, 1, image.height(), QColor(40 + x % 200, 120, 220 - x % 150));
                if (!clip.isEmpty())
                    painter.setClipRegion(clip);
                painter.setFont(font);
                painter.setPen(QColor(20, 40, 120));
                for (const QRect& box : boxes)
                    draw(painter, box);
                painter.end();
                return image;
            };
            const QImage expected = paint([&](QPainter& p, const QRect& box) {
                p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
            });
            const QImage drawn = paint([&](QPainter& p, const QRect& box) {
                kept.Draw(p, box, Qt::AlignLeft | Qt::AlignVCenter, text);
            });
            EXPECT_TRUE(drawn == expected) << "format " << format << ", clip " << what;
        }

    // A widget drawn into a bigger picture at an offset, under a clip of the part drawn.
    class Captions : public QWidget {
    public:
        Captions(TCaptionLayouts* layouts, QFont font) : layouts_(layouts), font_(std::move(font)) {
            resize(120, 40);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), QColor(212, 208, 200));
            p.setFont(font_);
            p.setPen(Qt::black);
            const QRect box(10, 10, 45, 20);
            const QString text = QStringLiteral("CheckBox1999");
            if (layouts_)
                layouts_->Draw(p, box, Qt::AlignLeft | Qt::AlignVCenter, text);
            else
                p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        }

    private:
        TCaptionLayouts* layouts_;
        QFont font_;
    };
    const auto render = [](QWidget& w) {
        QImage image(200, 90, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        w.render(&image, QPoint(33, 21), QRegion(0, 0, 50, 40));
        return image;
    };
    Captions direct(nullptr, font), cut(&kept, font);
    EXPECT_TRUE(render(cut) == render(direct));
}

// Captions of several pens one after another, over a gradient and over their own earlier glyphs,
// with and without antialiased text: each pen's pixels are the ones drawText leaves.
TEST(CaptionLayouts, CaptionsOfChangingPensDrawWhatDrawTextDraws) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    const QColor pens[] = {Qt::black, QColor(20, 40, 120), Qt::white, QColor(200, 30, 30, 128),
                           QColor(20, 40, 120)};
    const QString texts[] = {QStringLiteral("Button17"), QStringLiteral("Label8"), QStringLiteral("WWW")};
    for (const bool antialiased : {true, false}) {
        const auto paint = [&](const auto& draw) {
            QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            QLinearGradient ramp(0, 0, 0, 60);
            ramp.setColorAt(0, QColor(240, 240, 230));
            ramp.setColorAt(1, QColor(60, 90, 140));
            painter.fillRect(image.rect(), ramp);
            painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
            painter.setFont(font);
            int i = 0;
            for (const QColor& pen : pens)
                for (const QString& text : texts) {
                    painter.setPen(pen);
                    // Boxes overlap: later glyphs blend on earlier ones.
                    draw(painter, QRect(3 + (i * 23) % 120, 2 + (i * 7) % 45, 40, 13), text);
                    ++i;
                }
            painter.end();
            return image;
        };
        TCaptionLayouts kept;
        const QImage expected = paint([](QPainter& p, const QRect& box, const QString& text) {
            p.drawText(box, Qt::AlignCenter, text);
        });
        const QImage drawn = paint([&](QPainter& p, const QRect& box, const QString& text) {
            kept.Draw(p, box, Qt::AlignCenter, text);
        });
        EXPECT_TRUE(drawn == expected) << (antialiased ? "antialiased" : "not antialiased");
    }
}

// A font in points is other glyphs on a device of another resolution: what was learned of it on
// one picture does not draw on the next.
TEST(CaptionLayouts, AFontInPointsDrawsByTheResolutionOfEachDevice) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    const QString text = QStringLiteral("Button17");
    TCaptionLayouts kept;
    for (const int dpi : {96, 192, 96}) {
        const auto paint = [&](const auto& draw) {
            QImage image(200, 60, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            draw(painter, QRect(4, 4, 190, 50));
            return image;
        };
        const QImage expected =
            paint([&](QPainter& p, const QRect& r) { p.drawText(r, Qt::AlignCenter, text); });
        const QImage drawn =
            paint([&](QPainter& p, const QRect& r) { kept.Draw(p, r, Qt::AlignCenter, text); });
        EXPECT_TRUE(drawn == expected) << dpi << " dpi";
    }
}

// The surface keeps its captions' layouts between paints and lays an edit's frame on its fill as
// one picture: a repaint draws what a new surface draws, also after a caption, a font, a size or a
// colour changed, and what the style draws itself into a window's format.
TEST(DesignSurface, ARepaintFromKeptCaptionsDrawsWhatAFreshSurfaceDraws) {
    PlainSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.LoadDesign(
        "object DesignForm: TDesignForm\r\n  Width = 320\r\n  Height = 200\r\n"
        "  object Button1: CButton\r\n    Left = 16\r\n    Top = 16\r\n    Width = 75\r\n"
        "    Height = 25\r\n    Caption = 'Go'\r\n  end\r\n"
        "  object CheckBox1: CCheckBox\r\n    Left = 16\r\n    Top = 56\r\n    Width = 60\r\n"
        "    Height = 17\r\n    Caption = 'A check box caption wider than its box'\r\n  end\r\n"
        "  object Label1: CLabel\r\n    Left = 120\r\n    Top = 16\r\n    Width = 80\r\n"
        "    Height = 13\r\n    Caption = 'Name:'\r\n  end\r\n"
        "  object Panel1: CPanel\r\n    Left = 120\r\n    Top = 56\r\n    Width = 150\r\n"
        "    Height = 60\r\n    Caption = 'Panel1'\r\n  end\r\n"
        "  object Edit1: CEdit\r\n    Left = 16\r\n    Top = 88\r\n    Width = 90\r\n"
        "    Height = 21\r\n    Text = 'Text'\r\n  end\r\nend\r\n");
    TDesignObject* button = designer.FindObject("Button1");
    TDesignObject* label = designer.FindObject("Label1");
    TDesignObject* edit = designer.FindObject("Edit1");
    TDesignObject* check = designer.FindObject("CheckBox1");
    ASSERT_TRUE(button && label && check && edit);
    TDesignSurface surface(designer);
    const auto fresh = [&] {
        TDesignSurface other(designer);
        return Render(other);
    };
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"nothing", [] {}},
        {"a caption", [&] { designer.SetValueOf(button, "Caption", TDesignValue::FromString("Stop")); }},
        {"a font", [&] { designer.SetValueOf(label, "Font.Height", TDesignValue::FromInteger(-16)); }},
        {"a size",
         [&] {
             designer.SetBounds(check, {16, 56, 97, 17});
         }},
        {"an edit's colour",
         [&] { designer.SetValueOf(edit, "Color", TDesignValue::FromIdent("clYellow")); }},
    };
    // The same style behind a proxy draws every control and caption itself, into the format of a
    // window's backing store.
    QProxyStyle plain(QStyleFactory::create(surface.style()->name()));
    TDesignSurface direct(designer);
    direct.setStyle(&plain);
    const auto opaque = [](QWidget& w) {
        QImage image(w.size(), QImage::Format_RGB32);
        w.render(&image);
        return image;
    };
    Render(surface);
    for (const auto& [what, change] : edits) {
        change();
        EXPECT_TRUE(Render(surface) == fresh()) << what;
        EXPECT_TRUE(opaque(surface) == opaque(direct)) << what;
    }
}

namespace {

// Pixels of the rectangle within a few steps of the colour: anti-aliased text keeps its colour at
// the strokes' cores.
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

} // namespace

// Text is drawn in its font's colour, its own or its parent's; a label that sizes itself shows its
// whole caption whatever width it was stored with.
TEST(DesignSurface, TextTakesItsFontsColourAndALabelItsWholeCaption) {
    PlainSite site;
    TFormDesigner designer(TComponentMetadata::Instance(), site);
    designer.LoadDesign("object DesignForm: TDesignForm\r\n"
                        "  Width = 400\r\n"
                        "  Height = 220\r\n"
                        "  object Label1: CLabel\r\n"
                        "    Left = 8\r\n"
                        "    Top = 8\r\n"
                        "    Width = 20\r\n"
                        "    Height = 13\r\n"
                        "    Caption = 'A longer caption text'\r\n"
                        "    Font.Color = clBlue\r\n"
                        "    ParentFont = False\r\n"
                        "  end\r\n"
                        "  object Button1: CButton\r\n"
                        "    Left = 8\r\n"
                        "    Top = 40\r\n"
                        "    Width = 120\r\n"
                        "    Height = 25\r\n"
                        "    Caption = 'HHHHHHHH'\r\n"
                        "    Font.Color = clRed\r\n"
                        "    ParentFont = False\r\n"
                        "  end\r\n"
                        "  object Panel1: CPanel\r\n"
                        "    Left = 8\r\n"
                        "    Top = 80\r\n"
                        "    Width = 200\r\n"
                        "    Height = 60\r\n"
                        "    Font.Color = clGreen\r\n"
                        "    ParentFont = False\r\n"
                        "    object Label2: CLabel\r\n"
                        "      Left = 4\r\n"
                        "      Top = 4\r\n"
                        "      Caption = 'HHHHHHHH'\r\n"
                        "    end\r\n"
                        "  end\r\n"
                        "  object Label3: CLabel\r\n"
                        "    Left = 8\r\n"
                        "    Top = 160\r\n"
                        "    Caption = 'HHHHHHHH'\r\n"
                        "  end\r\n"
                        "end\r\n");
    TDesignSurface surface(designer);
    const QImage drawn = Render(surface);
    const struct {
        const char* name;
        QColor colour;
    } cases[] = {{"Label1", QColor(0, 0, 255)},
                 {"Button1", QColor(255, 0, 0)},
                 {"Label2", QColor(0, 128, 0)}, // the panel's font
                 {"Label3", surface.palette().color(QPalette::WindowText)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = surface.WidgetRect(designer.FindObject(c.name));
        EXPECT_GT(PixelsNear(drawn, r, c.colour), 8);
        if (c.colour != QColor(0, 0, 0)) {
            EXPECT_EQ(PixelsNear(drawn, r, Qt::black), 0);
        }
    }
    // The whole caption: the label is as wide as its text, which is drawn past the stored width.
    const TDesignObject* label = designer.FindObject("Label1");
    const QFont font = surface.FontOf(label);
    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("A longer caption text"));
    const QRect r = surface.WidgetRect(label);
    EXPECT_GE(r.width(), textWidth);
    EXPECT_LE(r.width(), textWidth + 2);
    EXPECT_EQ(r.height(), QFontMetrics(font).height());
    EXPECT_GT(PixelsNear(drawn, QRect(r.left() + 30, r.top(), r.width() - 30, r.height()), QColor(0, 0, 255)),
              8);
    EXPECT_EQ(designer.Bounds(label).Width, 20); // as stored until the label is changed
}

// An image control draws its picture as Stretch, Center, Proportional and Transparent say, a
// metafile as a bitmap, and a design read again draws it the same.
TEST(DesignSurface, AnImageControlDrawsItsPictureAsItsPropertiesSay) {
    NeedGuiApplication();
    // 40 x 20: red on the left, green on the right.
    const TMetafileSpec halves{40, 20, {{0, 0, 20, 20, 0xFF0000}, {20, 0, 40, 20, 0x00FF00}}, {}, {}};
    // 10 x 10: blue, the bottom-left pixel too, with a red middle.
    QImage keyed(10, 10, QImage::Format_RGB32);
    keyed.fill(Qt::blue);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            keyed.setPixelColor(x, y, Qt::red);
    QByteArray keyedBmp;
    QBuffer buffer(&keyedBmp);
    buffer.open(QIODevice::WriteOnly);
    keyed.save(&buffer, "BMP");
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    struct Probe {
        QPoint at;     // in the control
        QColor colour; // invalid: the form's face
    };
    const struct {
        const char* what;
        std::string file;
        std::vector<std::pair<const char*, bool>> flags;
        QSize box;
        std::vector<Probe> probes;
    } cases[] = {
        {"own size", WmfData(halves), {}, {100, 50}, {{{10, 10}, red}, {{30, 10}, green}, {{60, 30}, {}}}},
        {"stretched", EmfData(halves), {{"Stretch", true}}, {100, 50}, {{{40, 40}, red}, {{90, 40}, green}}},
        {"centred",
         WmfData(halves),
         {{"Center", true}},
         {100, 50},
         {{{5, 5}, {}}, {{35, 20}, red}, {{65, 20}, green}, {{95, 45}, {}}}},
        {"stretched in proportion",
         WmfData(halves),
         {{"Stretch", true}, {"Proportional", true}},
         {100, 80},
         {{{10, 60}, {}}, {{10, 20}, red}, {{90, 20}, green}}},
        {"transparent",
         keyedBmp.toStdString(),
         {{"Transparent", true}},
         {20, 20},
         {{{1, 1}, {}}, {{5, 5}, red}, {{15, 15}, {}}}},
        {"opaque", keyedBmp.toStdString(), {}, {20, 20}, {{{1, 1}, blue}, {{5, 5}, red}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlainSite site;
        TFormDesigner designer(TComponentMetadata::Instance(), site);
        designer.SetBounds(designer.Root(), {0, 0, 300, 200});
        TDesignObject* image =
            designer.Insert("CImage", designer.Root(), {16, 16, c.box.width(), c.box.height()});
        ASSERT_NE(image, nullptr);
        designer.SetValueOf(image, "Picture.Data", TDesignValue::FromBinary(PictureDesignData(c.file)));
        for (const auto& [flag, on] : c.flags)
            designer.SetValueOf(image, flag, TDesignValue::FromBoolean(on));
        designer.Select(designer.Root());
        // Drawn as opened afresh from the saved text.
        PlainSite againSite;
        TFormDesigner again(TComponentMetadata::Instance(), againSite);
        again.LoadDesign(designer.SaveDesign());
        TDesignSurface surface(again);
        const QImage drawn = Render(surface);
        const QPoint origin = surface.WidgetRect(again.FindObject(image->Name())).topLeft();
        const QColor face = drawn.pixelColor(surface.ClientOrigin() + QPoint(250, 150));
        for (const Probe& p : c.probes) {
            const QColor want = p.colour.isValid() ? p.colour : face;
            const QColor got = drawn.pixelColor(origin + p.at);
            EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                          std::abs(got.blue() - want.blue()),
                      60)
                << p.at.x() << "," << p.at.y() << " " << got.name().toStdString() << " for "
                << want.name().toStdString();
        }
    }
}
