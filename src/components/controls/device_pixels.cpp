/*
 * Maps rectangles from a painter's logical coordinates to whole device pixels, sets line thickness
 * there, and fills the result through the inverse transform with the painter it is handed. Both
 * transforms are taken once, at construction, so an object must be used with that painter and only
 * while its transform stays as it was.
 */
#include "components/controls/device_pixels.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

TDevicePixels::TDevicePixels(const QPainter& painter)
    : toDevice_(painter.deviceTransform()), toLogical_(toDevice_.inverted()) {}

double TDevicePixels::Scale(bool alongX) const {
  return alongX ? toDevice_.m11() : toDevice_.m22();
}

int TDevicePixels::Thickness(bool alongX) const {
  // The 0.01 keeps a scale a hair above a whole number from costing an extra pixel: 2.001 gives 2,
  // as 1.5 does, and 0.5 is held at 1.
  return std::max(1, static_cast<int>(std::ceil(Scale(alongX) - 0.01)));
}

int TDevicePixels::TickPitch(bool alongX) const {
  const double scale = Scale(alongX);
  const long whole = std::lround(scale);
  // Scale 2 gives a pitch of 4 and scale 3 gives 6; 1 and 1.5 give 1, which leaves starts in Line
  // where they are.
  return whole >= 2 && std::abs(scale - whole) < 0.01 ? static_cast<int>(2 * whole) : 1;
}

QRect TDevicePixels::Snapped(const QRect& logical) const {
  const QRectF device = toDevice_.mapRect(QRectF(logical));
  // The right and bottom of a QRect are its last pixels, hence the -1. At scale 1.5, x = 1 with
  // width 1 spans 1.5 to 3, which becomes pixel 2 alone.
  return QRect(QPoint(qRound(device.left()), qRound(device.top())),
               QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
}

QRect TDevicePixels::Line(const QRect& logical, bool horizontal) const {
  QRect device = Snapped(logical);
  const int pitch = TickPitch(horizontal);
  const int thickness = Thickness(horizontal);
  const auto place = [&](int start) {
    // Rounds to the nearest multiple of the pitch: at pitch 4, a start of 9 goes to 8 and 10 goes
    // to 12.
    return static_cast<int>(std::lround(static_cast<double>(start) / pitch)) * pitch;
  };
  if (horizontal) {
    device.moveLeft(place(device.left()));
    device.setWidth(thickness);
  } else {
    device.moveTop(place(device.top()));
    device.setHeight(thickness);
  }
  return device;
}

void TDevicePixels::Fill(QPainter& painter, const QRect& device, const QColor& color) const {
  painter.fillRect(toLogical_.mapRect(QRectF(device)), color);
}

void TDevicePixels::Edges(QPainter& painter, const QRect& logical, const QColor& color) const {
  const QRect outer = Snapped(logical);
  const int acrossX = Thickness(true);
  const int acrossY = Thickness(false);
  const QRect strips[] = {
      QRect(outer.left(), outer.top(), outer.width(), acrossY),
      QRect(outer.left(), outer.bottom() - acrossY + 1, outer.width(), acrossY),
      QRect(outer.left(), outer.top(), acrossX, outer.height()),
      QRect(outer.right() - acrossX + 1, outer.top(), acrossX, outer.height()),
  };
  for (const QRect& strip : strips)
    Fill(painter, strip, color);
}

void TDevicePixels::Outlined(QPainter& painter, const QRect& logical, const QColor& edge,
                             const QColor& inside) const {
  const QRect outer = Snapped(logical);
  Fill(painter, outer, edge);
  const int acrossX = Thickness(true);
  const int acrossY = Thickness(false);
  const QRect inner = outer.adjusted(acrossX, acrossY, -acrossX, -acrossY);
  // A box no wider or higher than its two edges has no inside and stays wholly in the edge colour.
  if (!inner.isEmpty())
    Fill(painter, inner, inside);
}
