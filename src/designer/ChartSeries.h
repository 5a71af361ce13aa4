#pragma once
// The series of a chart on a design: objects of the chart pack's series classes, streamed as
// children of the chart and owned by the form. They are made, deleted and reordered only by the
// series list editor; the design surface never selects, moves or deletes them, and draws them
// only as part of the chart's preview.

#include <span>
#include <string>
#include <vector>

namespace fenrik {

class TComponentMetadata;
class TDesignObject;

// A kind of series the editor adds: its class and its menu caption. The index in SeriesKinds is
// the menu item's tag and the editor's icon.
struct TSeriesKind {
    const char* ClassName;
    const char* Caption;
};
std::span<const TSeriesKind> SeriesKinds();

bool IsChartSeries(const TComponentMetadata& metadata, const std::string& className);
// The kind whose icon a series shows: the first kind from the last to the first that the class
// is or derives from (a Gantt series is also a point series, and shows as a Gantt series); 0 when
// none.
int SeriesKindIndex(const TComponentMetadata& metadata, const std::string& className);
// The chart's series in drawing and legend order.
std::vector<TDesignObject*> ChartSeriesOf(const TComponentMetadata& metadata, const TDesignObject& chart);
// The twelve values a series shows in the preview, from 0 to 100; the same for the same seed.
std::vector<double> SeriesSampleValues(int seed);

} // namespace fenrik
