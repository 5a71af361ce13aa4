#pragma once
// The design surface's preview of a chart: its frame, titles, walls, axes, legend and every series
// of the design drawn by its kind from sample values. Nothing of the preview is written into the
// design.

namespace fenrik {

struct TPaintContext;

void PaintChart(const TPaintContext& context);

} // namespace fenrik
