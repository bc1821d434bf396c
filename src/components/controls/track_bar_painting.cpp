#include "components/controls/track_bar_painting.h"

#include <QPainter>

#include "components/controls/focus_frame.h"

void PaintTrackBar(QPainter& painter, const TTrackBarGeometry& geometry, const QPalette& colors,
                   QPalette::ColorRole background, const TTrackBarLook& look) {
  const QRect whole(QPoint(0, 0), geometry.size);
  painter.fillRect(whole, colors.brush(background));
  const QColor ink = colors.color(QPalette::WindowText);

  const QRect groove = geometry.PaintedGroove();
  painter.fillRect(groove, ink);
  // A dimmed groove is filled with the palette's shadow tone rather than the base colour.
  painter.fillRect(groove.adjusted(1, 1, -1, -1),
                   colors.color(look.dimmed ? QPalette::Mid : QPalette::Base));

  for (const QRect& tick : geometry.TickMarks())
    painter.fillRect(tick, ink);

  const QRect thumb = geometry.PaintedThumb();
  painter.fillRect(thumb, ink);
  painter.fillRect(thumb.adjusted(1, 1, -1, -1),
                   colors.color(look.sunken ? QPalette::Dark : QPalette::Button));
  painter.fillRect(geometry.PositionMark(), colors.color(QPalette::ButtonText));

  if (look.focused)
    DrawFocusFrame(painter, whole, colors, QPalette::Window);
}
