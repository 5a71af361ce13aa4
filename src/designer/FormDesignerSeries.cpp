// The series list editor's actions: like every change of the design, each is one undo step that
// marks the design modified and keeps the class's property for the series in step.
#include "designer/ChartSeries.h"
#include "designer/ComponentMetadata.h"
#include "designer/FormDesigner.h"

#include <algorithm>

namespace fenrik {

TDesignObject* TFormDesigner::AddSeries(TDesignObject* chart, const std::string& className) {
    if (!chart || !metadata_.FindClass(className) || !IsChartSeries(metadata_, className))
        return nullptr;
    TDesignObject* series = nullptr;
    RunAction([&] {
        series = design_->AddObject(chart, className, NewControlName(className));
        ControlCreated(*series);
    });
    return series;
}

void TFormDesigner::DeleteSeries(TDesignObject* series) {
    if (!series || !series->Parent() || !IsChartSeries(metadata_, series->ClassName()))
        return;
    const std::string name = series->Name();
    const bool selected = IsSelected(series);
    RunAction([&] {
        std::erase(selection_, series);
        if (selection_.empty())
            selection_ = {Root()};
        design_->RemoveObject(series);
        ControlDeleted(name);
        ClearReferences({name});
    });
    if (selected)
        site_.SelectionChanged();
}

void TFormDesigner::MoveSeries(TDesignObject* series, int delta) {
    if (!series || !series->Parent() || delta == 0 || !IsChartSeries(metadata_, series->ClassName()))
        return;
    TDesignObject* chart = series->Parent();
    const std::vector<TDesignObject*> list = ChartSeriesOf(metadata_, *chart);
    const auto at = std::find(list.begin(), list.end(), series) - list.begin();
    const long long to = static_cast<long long>(at) + delta;
    if (to < 0 || to >= static_cast<long long>(list.size()))
        return;
    // The series takes the child position of the one it passes.
    std::size_t target = 0;
    while (chart->Child(target) != list[static_cast<std::size_t>(to)])
        ++target;
    RunAction([&] { chart->AddChild(chart->TakeChild(series), target); });
}

} // namespace fenrik
