// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of what the panel does: the open-fraction map as a heat map, and the absorption
// curve with its octaves. Qt Gui only, drawn with strokes (no font), so the same on every machine.
#pragma once

#include <QImage>
#include <QSize>

#include "engine/report/open_map.h"

namespace ombrelo {

inline constexpr int DefaultPlotWidth = 800, DefaultPlotHeight = 480;

// Each cell a square of one colour, from dark blue (closed) to yellow (the scale's top, the
// largest cell's share rounded up to 5 %), the top row of cells at the top; the scale beside it.
QImage OpenMapPicture(const OpenMap& map);

// α at the third octaves as a curve on a logarithmic axis of frequency (100 to 5000 Hz), the
// practical αp of each octave as a bar across it, the ISO 11654 reference curve as shifted for
// αw dashed, NRC and αw above; below 100 pixels high, without the labels (the window's small
// curve). At least 120 x 40 pixels.
QImage AbsorptionPlot(const SheetAcoustics& acoustics, QSize size = QSize(DefaultPlotWidth, DefaultPlotHeight));

}  // namespace ombrelo
