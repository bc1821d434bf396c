/*
 * Paints the slider from back to front, so each part covers what it overlaps: background, groove,
 * ticks, thumb, position mark, focus frame. The geometry gives the places and the palette the
 * colours, while the look switches the groove's and thumb's fill and adds the frame.
 */
#include "components/controls/track_bar_painting.h"

#include <QPainter>

#include "components/controls/device_pixels.h"
#include "components/controls/focus_frame.h"

void PaintTrackBar(QPainter& painter, const TTrackBarGeometry& geometry, const QPalette& colors,
                   QPalette::ColorRole background, const TTrackBarLook& look) {
  const QRect whole(QPoint(0, 0), geometry.size);
  painter.fillRect(whole, colors.brush(background));
  const QColor ink = colors.color(QPalette::WindowText);
  const TDevicePixels device(painter);

  // A dimmed groove is filled with the palette's shadow tone rather than the base colour.
  device.Outlined(painter, geometry.PaintedGroove(), ink,
                  colors.color(look.dimmed ? QPalette::Mid : QPalette::Base));

  for (const QRect& tick : geometry.TickMarks())
    device.Fill(painter, device.Line(tick, geometry.horizontal), ink);

  device.Outlined(painter, geometry.PaintedThumb(), ink,
                  colors.color(look.sunken ? QPalette::Dark : QPalette::Button));
  // Must follow the thumb, whose fill would hide it.
  device.Fill(painter, device.Line(geometry.PositionMark(), geometry.horizontal),
              colors.color(QPalette::ButtonText));

  // Drawn last, around the whole slider; PaintedThumb keeps clear of the outermost pixels.
  if (look.focused)
    DrawFocusFrame(painter, whole, colors, QPalette::Window);
}
