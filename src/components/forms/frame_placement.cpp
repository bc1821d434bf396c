#include "components/forms/frame_placement.h"

#include <QScreen>
#include <QWidget>

namespace {

// How often a placement is repeated while the window manager puts the window elsewhere, and for
// how long after the window shows: later moves are the user's, who cannot have taken hold of the
// window that soon.
constexpr int kPlacementRetries = 3;
constexpr qint64 kPlacementRetryMs = 1500;

bool Enlarged(const QWidget& window) {
  return (window.windowState() &
          (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
}

}  // namespace

QMargins TFramePlacement::KnownFrame(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  // While the window manager takes the window over the toolkit may report an outer rectangle
  // smaller than the inside (KWin): no frame known yet.
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
    return {};
  return frame;
}

void TFramePlacement::Place(QWidget& window, int left, int bottom) {
  const QScreen* display = window.screen();
  if (display == nullptr)
    return;
  const QMargins frame = KnownFrame(window);
  const QRect area = display->geometry();
  const int frameHeight = window.height() + frame.top() + frame.bottom();
  placedWith_ = frame;
  target_ = QPoint(area.left() + left, area.top() + area.height() - bottom - frameHeight);
  settled_ = false;
  retries_ = kPlacementRetries;
  window.move(target_);
}

void TFramePlacement::EventHandled(QWidget& window, QEvent::Type type, int left, int bottom) {
  if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
    return;
  if (type == QEvent::Show)
    shown_.start();
  // Once the frame has stood where it was put, the window is the user's (and the manager's, which
  // changes the frame of a maximized window) to move.
  if (settled_ || !window.isVisible() || Enlarged(window))
    return;
  const QMargins frame = KnownFrame(window);
  if (frame.isNull())
    return;
  if (frame != placedWith_) {
    // The frame is known now, or has changed: the lower edge is elsewhere than meant.
    Place(window, left, bottom);
    return;
  }
  if (window.frameGeometry().topLeft() == target_) {
    settled_ = true;
  } else if (type == QEvent::Move && retries_ > 0 && shown_.isValid() &&
             shown_.elapsed() < kPlacementRetryMs) {
    --retries_;
    window.move(target_);
  }
}
