/*
 * Lists the series kinds on offer, recognises series among a chart's children by class descent,
 * and makes repeatable preview numbers. Class tests go through the component metadata, so a
 * derived class counts as its ancestor's kind.
 */
#include "designer/ChartSeries.h"

#include "designer/ComponentMetadata.h"
#include "designer/DesignModel.h"
#include "designer/Strings.h"

#include <cstdint>

namespace fenrik {

namespace {

// A kind must stand after any listed kind it derives from, because SeriesKindIndex searches from
// the end and takes the first match.
constexpr TSeriesKind kKinds[] = {
    {"TLineSeries", text::kLineSeries},         {"TAreaSeries", text::kAreaSeries},
    {"TPointSeries", text::kPointSeries},       {"TBarSeries", text::kBarSeries},
    {"THorizBarSeries", text::kHorizBarSeries}, {"TPieSeries", text::kPieSeries},
    {"TChartShape", text::kShapeSeries},        {"TFastLineSeries", text::kFastLineSeries},
    {"TArrowSeries", text::kArrowSeries},       {"TGanttSeries", text::kGanttSeries},
    {"TBubbleSeries", text::kBubbleSeries},
};

} // namespace

std::span<const TSeriesKind> SeriesKinds() {
    return kKinds;
}

bool IsChartSeries(const TComponentMetadata& metadata, const std::string& className) {
    return metadata.InheritsFrom(className, "TChartSeries");
}

int SeriesKindIndex(const TComponentMetadata& metadata, const std::string& className) {
    for (int i = static_cast<int>(std::size(kKinds)) - 1; i >= 0; --i)
        if (metadata.InheritsFrom(className, kKinds[i].ClassName))
            return i;
    return 0;
}

std::vector<TDesignObject*> ChartSeriesOf(const TComponentMetadata& metadata, const TDesignObject& chart) {
    std::vector<TDesignObject*> out;
    for (std::size_t i = 0; i < chart.ChildCount(); ++i)
        if (IsChartSeries(metadata, chart.Child(i)->ClassName()))
            out.push_back(chart.Child(i));
    return out;
}

std::vector<double> SeriesSampleValues(int seed) {
    // A small linear congruential walk: random-looking, and the same on every paint.
    std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(seed * 7919);
    std::vector<double> values;
    double value = 50;
    for (int i = 0; i < 12; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte, 0 to 255, becomes a step from -20 to 20.
        value += static_cast<double>(state >> 24) / 255.0 * 40.0 - 20.0;
        // Values past an edge are mirrored back, 2 to 8 and 110 to 90, so results stay between 5
        // and 100.
        value = value < 5 ? 5 + (5 - value) : value > 100 ? 100 - (value - 100) : value;
        values.push_back(value);
    }
    return values;
}

} // namespace fenrik
