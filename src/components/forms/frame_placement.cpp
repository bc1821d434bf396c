#include "components/forms/frame_placement.h"

#include <QScreen>
#include <QWidget>

#include "components/foundation/window_frame.h"

namespace {

// Not a minimized window: mutter 48 marks a window it is taking over as iconic until it has put
// its frame around it, which the toolkit reports as minimized; placing stopped there, and the
// window stayed where the manager had pushed it (a row lower). A minimized window keeps its place
// for when it shows again.
bool Enlarged(const QWidget& window) {
  return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

}  // namespace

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
  retries_ = kFramePlacementRetries;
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
             shown_.elapsed() < kFramePlacementRetryMs) {
    --retries_;
    window.move(target_);
  }
}
