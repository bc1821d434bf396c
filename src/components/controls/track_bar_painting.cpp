#include "components/controls/track_bar_painting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/controls/focus_frame.h"

namespace {

// Where the painter's pixels land on the device's: the slider's lines are drawn on whole device
// pixels, a whole number of them thick and at least one of the slider's pixels, so that every
// tick, and every side of an outline, comes out as thick as the others at a fractional scale,
// where the toolkit would otherwise round each edge its own way (one device pixel here, two
// there).
class TDevicePixels {
 public:
  explicit TDevicePixels(const QPainter& painter)
      : toDevice_(painter.deviceTransform()), toLogical_(toDevice_.inverted()) {}

  // A line's thickness in device pixels along x (`alongX`) or y.
  int Thickness(bool alongX) const {
    return std::max(1, static_cast<int>(std::ceil(Scale(alongX) - 0.01)));
  }

  // The places a tick may take along the slider, in device pixels apart. At a whole scale above
  // one, a compositor may show the picture shrunk by a fraction (KWin at 1.5: drawn at 2, shown
  // at 3/4 of that), and how it samples a line depends on where the line falls within each run
  // of device pixels that the shrinking maps to whole shown pixels (4 at 3/4, 6 at 5/6). Ticks
  // drawn where their positions fall (four or five of the slider's pixels apart by turns) fall
  // there each their own way and come out one or two pixels wide by turns; ticks on every
  // second pixel of the slider fall there alike. A tick then lies up to one pixel off its
  // position, and the thumb's mark with it. At scale one, and at a fractional scale where
  // nothing shrinks the picture, the toolkit draws what the screen shows, and a tick stays
  // where its position falls.
  int TickPitch(bool alongX) const {
    const double scale = Scale(alongX);
    const long whole = std::lround(scale);
    return whole >= 2 && std::abs(scale - whole) < 0.01 ? static_cast<int>(2 * whole) : 1;
  }

  // `logical` in device pixels, each edge on the nearest.
  QRect Snapped(const QRect& logical) const {
    const QRectF device = toDevice_.mapRect(QRectF(logical));
    return QRect(QPoint(qRound(device.left()), qRound(device.top())),
                 QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
  }

  // A line across the slider at `logical` (one of the slider's pixels thick along it), on the
  // tick places, so that a tick and the thumb's mark at the same position line up.
  QRect Line(const QRect& logical, bool horizontal) const {
    QRect device = Snapped(logical);
    const int pitch = TickPitch(horizontal);
    const int thickness = Thickness(horizontal);
    const auto place = [&](int start) {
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

  void Fill(QPainter& painter, const QRect& device, const QColor& color) const {
    painter.fillRect(toLogical_.mapRect(QRectF(device)), color);
  }

  // `logical` filled with `inside` within an edge of `edge`.
  void Outlined(QPainter& painter, const QRect& logical, const QColor& edge,
                const QColor& inside) const {
    const QRect outer = Snapped(logical);
    Fill(painter, outer, edge);
    const int acrossX = Thickness(true);
    const int acrossY = Thickness(false);
    const QRect inner = outer.adjusted(acrossX, acrossY, -acrossX, -acrossY);
    if (!inner.isEmpty())
      Fill(painter, inner, inside);
  }

 private:
  double Scale(bool alongX) const { return alongX ? toDevice_.m11() : toDevice_.m22(); }

  QTransform toDevice_;
  QTransform toLogical_;
};

}  // namespace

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
  device.Fill(painter, device.Line(geometry.PositionMark(), geometry.horizontal),
              colors.color(QPalette::ButtonText));

  if (look.focused)
    DrawFocusFrame(painter, whole, colors, QPalette::Window);
}
