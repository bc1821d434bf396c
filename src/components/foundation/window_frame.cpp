/*
 * Measures a window's frame as the gaps between its outer and inner rectangles, and tests its
 * state bits.
 */
#include "components/foundation/window_frame.h"

#include <QRect>
#include <QWidget>

QMargins KnownFrame(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  // One negative side voids all four: inner top 0 with outer top 30 gives -30, so no frame.
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
    return {};
  return frame;
}

bool MaximizedOrFullScreen(const QWidget& window) {
  return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}
