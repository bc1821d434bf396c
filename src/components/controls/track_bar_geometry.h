#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// Where the parts of a slider lie, in the slider's own pixels: worked out from the groove and the
// thumb that the style places and from the range, for the slider's input, its painting and its
// repaints. A plain value, so that it can be worked out, and tested, without a widget.
//
// The parts are placed as if the slider were vertical ("across" is x, "along" is y); a horizontal
// slider is the same picture turned on its side.
struct TTrackBarGeometry {
  QSize size;               // the slider's
  bool horizontal = false;  // the axis along which the thumb travels
  bool upsideDown = false;  // the maximum lies at the start of the axis (the top when vertical)
  QRect groove;             // as the style places it
  QRect thumb;              // as the style places it, at `position`
  int min = 0;
  int max = 0;
  int position = 0;
  int tickInterval = 0;  // positions between two tick marks; 0 for none

  // The coordinate of `point` along the axis.
  int Along(QPoint point) const;
  // The thumb's first pixel along the axis.
  int ThumbStart() const;
  // +1 or -1 for a point on the track beside the thumb: the direction in which the position
  // moves toward it; 0 for a point level with the thumb.
  int DirectionToward(QPoint point) const;
  // The position whose thumb starts at `pixel` along the axis, within min..max.
  int PositionAtThumbStart(int pixel) const;
  // The centre of the thumb along the axis when the slider stands at `at`.
  int CentreAt(int at) const;

  // The parts a paint draws. The groove: a channel from the centre of the lowest position's
  // thumb to the highest's, five pixels across, under the thumb's middle.
  QRect PaintedGroove() const;
  // A line one pixel thick at every tick's position, from beside the thumb to two pixels short
  // of the far edge (clear of the focus rectangle); none where there is no room.
  std::vector<QRect> TickMarks() const;
  // The thumb, within the outermost ring of pixels, which stays free for the focus rectangle.
  QRect PaintedThumb() const;
  // The line across the thumb that marks the position.
  QRect PositionMark() const;

  // What a move of the thumb from `paintedThumb` (where the last paint drew it; empty before the
  // first paint) to `thumb` makes stale, given the value's box beside the slider before and after
  // the move (possibly empty): `slider`, within the slider, is the band of the slider between
  // the thumb's old and new places, across its whole width, widened to the rows of the boxes;
  // `gap`, in the slider's coordinates too, is the strip between the slider and a box beside
  // it, over the same rows, which belongs to whatever lies behind; empty where there is none.
  // The window then sends the picture of one rectangle to the display where a whole-slider
  // repaint beside a moving box sends four.
  struct TChangedBand {
    QRect slider;
    QRect gap;
  };
  TChangedBand ChangedBand(const QRect& paintedThumb, const QRect& bubbleBefore,
                           const QRect& bubbleAfter) const;

 private:
  // The rectangle at `across`, `along` of the given sizes, turned on its side when horizontal.
  QRect Place(int across, int along, int acrossSize, int alongSize) const;
  int ThumbAcrossStart() const;
  int ThumbAcrossEnd() const;
  int ThumbLength() const;
  // Where the thumb travels along the axis: the groove's first pixel, and the pixels that the
  // thumb's start moves through.
  int TravelStart() const;
  int TravelSpan() const;
};
