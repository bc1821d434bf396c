#pragma once

#include <QRect>
#include <QTransform>

class QColor;
class QPainter;

// Where a painter's pixels land on the device's, for the controls' thin lines (a group's frame,
// a slider's ticks and outlines): each is drawn on whole device pixels, a whole number of them
// thick and at least one of the control's pixels. At a fractional scale the toolkit would
// otherwise round each edge its own way (one device pixel here, two there), and a line one device
// pixel thin, drawn at twice the size, loses half its contrast or vanishes where a compositor
// shows the picture at 1.5 times.
class TDevicePixels {
 public:
  explicit TDevicePixels(const QPainter& painter);

  // A line's thickness in device pixels along x (`alongX`) or y.
  int Thickness(bool alongX) const;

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
  int TickPitch(bool alongX) const;

  // `logical` in device pixels, each edge on the nearest.
  QRect Snapped(const QRect& logical) const;

  // A line across the slider at `logical` (one of the slider's pixels thick along it), on the
  // tick places, so that a tick and the thumb's mark at the same position line up.
  QRect Line(const QRect& logical, bool horizontal) const;

  void Fill(QPainter& painter, const QRect& device, const QColor& color) const;

  // The lines around `logical`, inside it (the rest is left as it is).
  void Edges(QPainter& painter, const QRect& logical, const QColor& color) const;

  // `logical` filled with `inside` within an edge of `edge`.
  void Outlined(QPainter& painter, const QRect& logical, const QColor& edge,
                const QColor& inside) const;

 private:
  double Scale(bool alongX) const;

  QTransform toDevice_;
  QTransform toLogical_;
};
