// The chart on the design surface and its series list editor, offscreen: every series kind is
// drawn inside the chart's rectangle, and the editor's buttons and menu change the design as
// designer actions.
#include "classmodel/CacheClass.h"
#include "designer/ChartSeries.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/ui/ControlPainters.h"
#include "designer/ui/SeriesListEditor.h"
#include "platform/CodePage.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace fenrik;

namespace chart_ui_test {

class Site : public TCodeDesignerSite {
public:
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

struct ChartForm {
    Site site;
    TFormDesigner designer{TComponentMetadata::Instance(), site};
    TDesignObject* chart = nullptr;

    ChartForm() {
        site.cls.Name = "User.ChartForm";
        chart = designer.Insert("CChart", designer.Root(), {16, 16, 240, 160});
    }

    // The chart drawn at (30, 40) in a larger image; outside its rectangle the image stays magenta.
    QImage Paint(QRect* at = nullptr) {
        QWidget widget;
        QImage image(320, 260, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        const QRect rect(30, 40, 240, 160);
        {
            QPainter painter(&image);
            PaintControl({painter, &widget, *designer.FindObject("Chart1"), rect, widget.font(), QColor(),
                          designer.Metadata()});
        }
        if (at)
            *at = rect;
        return image;
    }
};

bool MagentaOutside(const QImage& image, const QRect& rect) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rect.contains(x, y) && image.pixelColor(x, y) != QColor(Qt::magenta))
                return false;
    return true;
}

TEST(ChartPainter, EachSeriesKindIsDrawnInsideTheChartsRectangle) {
    ChartForm empty;
    QRect rect;
    const QImage bare = empty.Paint(&rect);
    EXPECT_TRUE(MagentaOutside(bare, rect));
    EXPECT_NE(bare.pixelColor(rect.center()), QColor(Qt::magenta));
    for (const TSeriesKind& kind : SeriesKinds()) {
        SCOPED_TRACE(kind.ClassName);
        ChartForm f;
        ASSERT_NE(f.designer.AddSeries(f.chart, kind.ClassName), nullptr);
        const std::string before = f.designer.SaveDesign();
        const QImage image = f.Paint();
        EXPECT_TRUE(MagentaOutside(image, rect));
        // The series' drawing changes the plot area, not only the legend beside it.
        int changed = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.left() + rect.width() * 2 / 3; ++x)
                changed += image.pixel(x, y) != bare.pixel(x, y);
        EXPECT_GT(changed, 40);
        // A preview only: nothing is written into the design.
        EXPECT_EQ(f.designer.SaveDesign(), before);
    }
}

TEST(SeriesListEditor, AddsDeletesAndMovesSeriesAsTheDesignersActions) {
    ChartForm f;
    TSeriesListEditor editor(f.designer, f.chart);
    EXPECT_EQ(editor.windowTitle(), "Series List Editor");
    EXPECT_EQ(editor.AvailableLabel->text(), "Available series:");
    EXPECT_EQ(editor.List->headerItem()->text(0), "Type");
    EXPECT_EQ(editor.List->headerItem()->text(1), "Name");
    EXPECT_EQ(editor.AddButton->text(), "Add series");
    EXPECT_EQ(editor.DeleteButton->text(), "Delete");
    EXPECT_EQ(editor.UpButton->text(), "Up");
    EXPECT_EQ(editor.DownButton->text(), "Down");
    EXPECT_EQ(editor.CloseButton->text(), "Close");
    const QList<QAction*> kinds = editor.AddMenu->actions();
    ASSERT_EQ(kinds.size(), 11);
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i]->text(), UiText(SeriesKinds()[i].Caption));

    auto rows = [&] {
        std::string out;
        for (int i = 0; i < editor.List->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = editor.List->topLevelItem(i);
            out += (out.empty() ? "" : " ") + FromQString(item->text(0)) + ":" + FromQString(item->text(1));
        }
        return out;
    };
    kinds[0]->trigger();
    kinds[0]->trigger();
    EXPECT_EQ(rows(), "TLineSeries:LineSeries1 TLineSeries:LineSeries2");
    EXPECT_NE(f.site.cls.FindProperty("LineSeries2"), nullptr);
    editor.List->setCurrentItem(editor.List->topLevelItem(0));
    editor.DeleteButton->click();
    kinds[0]->trigger();
    EXPECT_EQ(rows(), "TLineSeries:LineSeries2 TLineSeries:LineSeries1");

    // Up on the first and Down on the last change nothing.
    const std::size_t steps = f.designer.UndoCount();
    editor.List->setCurrentItem(editor.List->topLevelItem(0));
    editor.UpButton->click();
    editor.List->setCurrentItem(editor.List->topLevelItem(1));
    editor.DownButton->click();
    EXPECT_EQ(f.designer.UndoCount(), steps);
    editor.UpButton->click();
    EXPECT_EQ(rows(), "TLineSeries:LineSeries1 TLineSeries:LineSeries2");
    EXPECT_EQ(editor.List->currentItem()->text(1), "LineSeries1");

    // A Gantt series is also a point series, and shows the Gantt icon.
    kinds[9]->trigger();
    const QTreeWidgetItem* gantt = editor.List->topLevelItem(2);
    EXPECT_EQ(gantt->text(0), "TGanttSeries");
    EXPECT_EQ(gantt->data(0, Qt::UserRole).toInt(), 9);
    EXPECT_EQ(gantt->icon(0).cacheKey(), TSeriesListEditor::KindIcon(9).cacheKey());

    // One undo takes the Gantt series and its class property away; the list follows on refresh.
    f.designer.Undo();
    EXPECT_EQ(f.site.cls.FindProperty("GanttSeries1"), nullptr);
    editor.Refresh();
    EXPECT_EQ(rows(), "TLineSeries:LineSeries1 TLineSeries:LineSeries2");
    editor.CloseButton->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

} // namespace chart_ui_test
