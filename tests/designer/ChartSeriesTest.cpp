// The series of a chart on a form: the series list editor's actions name, delete and reorder them
// as designer actions (one undo step each, with the class property of the series), and the design
// surface leaves them alone.
#include "designer/ChartSeries.h"
#include "classmodel/CacheClass.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"
#include "designer/InspectorModel.h"
#include "designer/PropertyEditors.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace chart_series_test {

// Written exactly as the designer saves it, with CR LF, indentation and order, because a test
// compares the saved text with it after undoing everything.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  Width = 400\r\n"
                            "  Height = 300\r\n"
                            "  object Chart1: CChart\r\n"
                            "    Left = 8\r\n"
                            "    Top = 8\r\n"
                            "    Width = 300\r\n"
                            "    Height = 200\r\n"
                            "    TabOrder = 0\r\n"
                            "  end\r\n"
                            "end\r\n";

// Gives the designer a class held in memory, so a test can look at the class properties that come
// and go with the series.
class Site : public TCodeDesignerSite {
public:
    Site() {
        cls.Name = "User.Charts";
        // The class starts with two properties, this one and the one below; the undo test counts
        // them again at its end.
        cls.AddProperty("Chart1").Type = "%TMChart";
        // A property of the class that is no component: a new series must not take its name.
        cls.AddProperty("AreaSeries1").Type = "%String";
    }
    TCacheClass* DesignedClass() override { return &cls; }
    bool MarkClassModified() override { return true; }
    TCacheClass cls;
};

class ChartSeriesTest : public ::testing::Test {
protected:
    // Each test starts with the design loaded, unmodified and with no undo steps, so the step
    // counts in the tests begin at zero.
    ChartSeriesTest() : d(TComponentMetadata::Instance(), site) { d.LoadDesign(kDesign); }
    TDesignObject* Chart() const { return d.FindObject("Chart1"); }
    // Joins the names in the chart's own order, so that one comparison checks both which series
    // there are and how they are ordered.
    std::string Series() const {
        std::string out;
        for (const TDesignObject* s : ChartSeriesOf(d.Metadata(), *Chart()))
            out += (out.empty() ? "" : " ") + s->Name();
        return out;
    }
    // Must stay before the designer: members are built in the order they are declared, and the
    // designer's constructor is given the site.
    Site site;
    TFormDesigner d;
};

TEST_F(ChartSeriesTest, NewSeriesTakeTheFirstFreeNumberAndEachChangeIsOneStep) {
    TDesignObject* first = d.AddSeries(Chart(), "TLineSeries");
    d.AddSeries(Chart(), "TLineSeries");
    EXPECT_EQ(Series(), "LineSeries1 LineSeries2");
    EXPECT_EQ(first->Parent(), Chart());
    // Parent and owner differ: the series is nested in the chart, but the root of the design owns
    // it.
    EXPECT_EQ(first->Owner(), d.Root());
    EXPECT_EQ(site.cls.FindProperty("LineSeries2")->Type, "%TMLineSeries");
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(d.UndoCount(), 2u);

    // This frees the number 1. The next new series takes that number but goes to the end of the
    // list, hence LineSeries2 before LineSeries1.
    d.DeleteSeries(d.FindObject("LineSeries1"));
    EXPECT_EQ(site.cls.FindProperty("LineSeries1"), nullptr);
    d.AddSeries(Chart(), "TLineSeries");
    EXPECT_EQ(Series(), "LineSeries2 LineSeries1");
    // A class property's name is taken too.
    EXPECT_EQ(d.AddSeries(Chart(), "TAreaSeries")->Name(), "AreaSeries2");
    // Only series classes are series.
    EXPECT_EQ(d.AddSeries(Chart(), "CButton"), nullptr);
    // Three line series added, one deleted and one area series added make five steps; the refused
    // CButton leaves none.
    EXPECT_EQ(d.UndoCount(), 5u);

    // The series blocks stand inside the chart's block.
    const std::string text = d.SaveDesign();
    // The chart's own properties come first and its series after them in list order. The blocks
    // are empty because a new series has no stored properties.
    EXPECT_NE(text.find("    TabOrder = 0\r\n"
                        "    object LineSeries2: TLineSeries\r\n"
                        "    end\r\n"
                        "    object LineSeries1: TLineSeries\r\n"
                        "    end\r\n"
                        "    object AreaSeries2: TAreaSeries\r\n"
                        "    end\r\n"
                        "  end\r\n"
                        "end\r\n"),
              std::string::npos)
        << text;

    // One undo takes a series away together with its class property.
    d.Undo();
    // The design and the class must go back in the same step, or the class would keep a property
    // whose series is gone.
    EXPECT_EQ(d.FindObject("AreaSeries2"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("AreaSeries2"), nullptr);
    while (d.CanUndo())
        d.Undo();
    // The saved text must equal the starting text to the byte, so no step may leave anything
    // behind.
    EXPECT_EQ(d.SaveDesign(), kDesign);
    EXPECT_EQ(site.cls.Properties.size(), 2u);
}

TEST_F(ChartSeriesTest, UpAndDownReorderTheSeriesAndChangeNothingAtTheEnds) {
    for (const char* cls : {"TLineSeries", "TBarSeries", "TPieSeries"})
        d.AddSeries(Chart(), cls);
    const std::size_t steps = d.UndoCount();
    // -1 moves a series towards the start and 1 towards the end. The first cannot go up nor the
    // last down, and such a call must not add an undo step that would undo nothing.
    d.MoveSeries(d.FindObject("LineSeries1"), -1);
    d.MoveSeries(d.FindObject("PieSeries1"), 1);
    EXPECT_EQ(d.UndoCount(), steps);
    EXPECT_EQ(Series(), "LineSeries1 BarSeries1 PieSeries1");
    d.MoveSeries(d.FindObject("LineSeries1"), 1);
    EXPECT_EQ(Series(), "BarSeries1 LineSeries1 PieSeries1");
    d.MoveSeries(d.FindObject("PieSeries1"), -1);
    EXPECT_EQ(Series(), "BarSeries1 PieSeries1 LineSeries1");
    // Takes back only the last of the two moves, since each one that changed the order is a step
    // of its own.
    d.Undo();
    EXPECT_EQ(Series(), "BarSeries1 LineSeries1 PieSeries1");
}

TEST_F(ChartSeriesTest, TheSurfaceNeitherHitsNorMovesNorDeletesASeries) {
    TDesignObject* series = d.AddSeries(Chart(), "TLineSeries");
    // Where a tile of a component would be, the chart is hit.
    EXPECT_EQ(d.HitTest(d.Root(), 10, 10), Chart());
    for (const TDesignObject* o : d.PaintOrder(Chart()))
        EXPECT_NE(o, series);
    const std::size_t steps = d.UndoCount();
    // A series can still be selected by code, so moving and deleting the selection must themselves
    // pass over it.
    d.Select(series);
    d.MoveSelection(8, 8);
    d.DeleteSelection();
    EXPECT_EQ(d.UndoCount(), steps);
    EXPECT_EQ(d.FindObject("LineSeries1"), series);
    // A move that took effect would have stored a position, so the missing Left shows that the
    // series was left out.
    EXPECT_EQ(series->Value("Left"), nullptr);
    // Deleting the chart takes its series and their class properties along.
    d.DeleteObject(Chart());
    EXPECT_EQ(d.FindObject("LineSeries1"), nullptr);
    EXPECT_EQ(site.cls.FindProperty("LineSeries1"), nullptr);
}

TEST_F(ChartSeriesTest, TheInspectorOpensTheSeriesListOnlyThroughItsDialog) {
    TInspectorModel model(d);
    d.Select(Chart());
    model.Rebuild();
    const QModelIndex row = model.FindPath("SeriesList");
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(model.EditorKind(row), TPropertyEditorKind::SeriesList);
    EXPECT_EQ(model.Editor(row), TInspectorEditor::Dialog);
    EXPECT_EQ(model.ValueText(row), "(TMChartSeriesList)");
    // The text in the row is fixed, and typed text is dropped without an error and without marking
    // the design as modified.
    model.SetValueText(row, "typed");
    EXPECT_EQ(model.ValueText(row), "(TMChartSeriesList)");
    EXPECT_FALSE(d.Modified());
}

TEST(ChartSeriesKinds, AKindDerivedFromAnotherShowsItsOwnIcon) {
    const TComponentMetadata& meta = TComponentMetadata::Instance();
    ASSERT_EQ(SeriesKinds().size(), 11u);
    // The index of a kind is its position in the table, so the order of the table matters. A kind
    // derived from another must give its own position and not that of its base class.
    for (std::size_t i = 0; i < SeriesKinds().size(); ++i) {
        SCOPED_TRACE(SeriesKinds()[i].ClassName);
        EXPECT_TRUE(IsChartSeries(meta, SeriesKinds()[i].ClassName));
        EXPECT_EQ(SeriesKindIndex(meta, SeriesKinds()[i].ClassName), static_cast<int>(i));
    }
    EXPECT_EQ(SeriesKindIndex(meta, "TGanttSeries"), 9);
    EXPECT_EQ(SeriesKindIndex(meta, "TCustomSeries"), 0);
    EXPECT_FALSE(IsChartSeries(meta, "CChart"));
    EXPECT_EQ(std::string(SeriesKinds()[4].Caption), "Horizontal Bar Series");
    // Two calls with the same argument must agree, so the sample values may not be random from
    // call to call.
    EXPECT_EQ(SeriesSampleValues(3), SeriesSampleValues(3));
    EXPECT_EQ(SeriesSampleValues(3).size(), 12u);
}

} // namespace chart_series_test
