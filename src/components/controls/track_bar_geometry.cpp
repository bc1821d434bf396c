/*
 * Converts between slider positions and pixels, starting from the groove and thumb rectangles that
 * the style supplied. CentreAt and PositionAtThumbStart are the two directions of that conversion;
 * both give QStyle the same span and upsideDown flag, so dragging and the drawn marks agree. The
 * groove, ticks and position mark are computed as for a vertical slider and turned by Place.
 * Nothing is cached, so the fields must all describe the same moment.
 */
#include "components/controls/track_bar_geometry.h"

#include <QStyle>
#include <algorithm>
#include <cstdlib>

int TTrackBarGeometry::Along(QPoint point) const {
  return horizontal ? point.x() : point.y();
}

int TTrackBarGeometry::ThumbStart() const {
  return horizontal ? thumb.left() : thumb.top();
}

int TTrackBarGeometry::DirectionToward(QPoint point) const {
  const int at = Along(point);
  const int thumbEnd = horizontal ? thumb.right() : thumb.bottom();
  // Both ends count as the thumb, since QRect's right and bottom are its last pixels: for a thumb
  // at 40 to 50, 50 gives 0 and 51 a direction.
  if (at >= ThumbStart() && at <= thumbEnd)
    return 0;
  const bool beforeThumb = at < ThumbStart();
  // With upsideDown, a point at 20 before that thumb gives +1; without it, -1.
  return beforeThumb == upsideDown ? 1 : -1;
}

int TTrackBarGeometry::PositionAtThumbStart(int pixel) const {
  // QStyle limits the result to the range, so a pointer dragged past either end gives min or max.
  return QStyle::sliderValueFromPosition(min, max, pixel - TravelStart(), TravelSpan(), upsideDown);
}

int TTrackBarGeometry::CentreAt(int at) const {
  // For travel from 0 over 100 pixels, an 11-pixel thumb and range 0 to 10 upside down, position 3
  // gives 0 + 5 + 70 = 75.
  return TravelStart() + ThumbLength() / 2 +
         QStyle::sliderPositionFromValue(min, max, at, TravelSpan(), upsideDown);
}

QRect TTrackBarGeometry::PaintedGroove() const {
  constexpr int kGrooveWidth = 5;
  const int low = CentreAt(min);
  const int high = CentreAt(max);
  const int thumbCentre = (ThumbAcrossStart() + ThumbAcrossEnd()) / 2;
  // One extra pixel at each end: centres 5 and 105 give 4 to 106, 103 pixels. upsideDown puts the
  // highest position first, hence min and abs.
  return Place(thumbCentre - kGrooveWidth / 2, std::min(low, high) - 1, kGrooveWidth,
               std::abs(high - low) + 3);
}

std::vector<QRect> TTrackBarGeometry::TickMarks() const {
  std::vector<QRect> marks;
  const int tickStart = ThumbAcrossEnd() + 2;
  const int tickEnd = (horizontal ? size.height() : size.width()) - 2;
  // A zero interval would keep the loop below from ever advancing.
  if (tickInterval <= 0 || tickEnd < tickStart)
    return marks;
  for (int p = min; p <= max; p += tickInterval)
    marks.push_back(Place(tickStart, CentreAt(p), tickEnd - tickStart + 1, 1));
  return marks;
}

QRect TTrackBarGeometry::PaintedThumb() const {
  return thumb.intersected(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
}

QRect TTrackBarGeometry::PositionMark() const {
  return Place(ThumbAcrossStart() + 3, CentreAt(position),
               ThumbAcrossEnd() - ThumbAcrossStart() - 5, 1);
}

TTrackBarGeometry::TChangedBand TTrackBarGeometry::ChangedBand(const QRect& paintedThumb,
                                                               const QRect& bubbleBefore,
                                                               const QRect& bubbleAfter) const {
  const int width = size.width();
  if (paintedThumb.isEmpty())
    return {.slider = QRect(QPoint(0, 0), size), .gap = {}};
  const QRect moved = paintedThumb.united(thumb);
  if (horizontal)
    return {.slider = QRect(moved.left(), 0, moved.width(), size.height()), .gap = {}};
  int top = moved.top();
  int bottom = moved.bottom();
  // Starts as an empty interval, so a box that touches or overlaps the slider leaves no gap.
  int gapStart = width;
  int gapEnd = -1;
  for (const QRect& box : {bubbleBefore, bubbleAfter}) {
    if (box.isEmpty())
      continue;
    top = std::min(top, box.top());
    bottom = std::max(bottom, box.bottom());
    if (box.left() >= width) {
      // For width 30 and a box starting at 34, the gap is 30 to 33.
      gapStart = std::min(gapStart, width);
      gapEnd = std::max(gapEnd, box.left() - 1);
    } else if (box.right() < 0) {
      gapStart = std::min(gapStart, box.right() + 1);
      gapEnd = std::max(gapEnd, -1);
    }
  }
  TChangedBand band{.slider = QRect(0, top, width, bottom - top + 1), .gap = {}};
  if (gapEnd >= gapStart)
    band.gap = QRect(QPoint(gapStart, top), QPoint(gapEnd, bottom));
  return band;
}

QRect TTrackBarGeometry::Place(int across, int along, int acrossSize, int alongSize) const {
  return horizontal ? QRect(along, across, alongSize, acrossSize)
                    : QRect(across, along, acrossSize, alongSize);
}

int TTrackBarGeometry::ThumbAcrossStart() const {
  return horizontal ? thumb.top() : thumb.left();
}

int TTrackBarGeometry::ThumbAcrossEnd() const {
  return horizontal ? thumb.bottom() : thumb.right();
}

int TTrackBarGeometry::ThumbLength() const {
  return horizontal ? thumb.width() : thumb.height();
}

int TTrackBarGeometry::TravelStart() const {
  return horizontal ? groove.x() : groove.y();
}

int TTrackBarGeometry::TravelSpan() const {
  // The thumb's start stops one thumb length short of the groove's end.
  return (horizontal ? groove.width() : groove.height()) - ThumbLength();
}
