#pragma once

#include <QPalette>

#include "components/controls/track_bar_geometry.h"

class QPainter;

// What the slider shows besides where its parts lie.
struct TTrackBarLook {
  bool dimmed = false;   // the value is out of use (a muted band)
  bool sunken = false;   // the thumb is held down
  bool focused = false;  // the slider has the keyboard focus
};

// Paints every pixel of the slider from the palette's roles only: the `background` role where the
// parent would have shown through, a plain groove (no part of it filled, as there is no selection
// range; the shadow tone when dimmed), the tick marks and the thumb, all edged in the text
// colour, and the focus rectangle when focused.
void PaintTrackBar(QPainter& painter, const TTrackBarGeometry& geometry, const QPalette& colors,
                   QPalette::ColorRole background, const TTrackBarLook& look);
