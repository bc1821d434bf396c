#include "components/forms/one_size_wayland.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "components/foundation/window_frame.h"

void TOneSizeByDecliningSizes::Apply(QWidget& window, QSize size) {
  size_ = size;
  applied_ = true;
  window.setBaseSize(0, 0);
  window.setSizeIncrement(0, 0);
  if (shown_)
    AllowMaximizing(window);
  else
    window.setFixedSize(size);
}

void TOneSizeByDecliningSizes::AllowMaximizing(QWidget& window) {
  window.setMinimumSize(size_);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TOneSizeByDecliningSizes::EventHandled(QWidget& window, QEvent::Type type) {
  if (!applied_)
    return;
  switch (type) {
    case QEvent::Paint:
      // The first picture goes to the compositor once painted, in the same turn of the event
      // loop, with the largest size equal to the smallest: the compositor decides how to show the
      // window by it. The largest size goes with the next picture.
      if (!shown_ && window.windowHandle() != nullptr && window.windowHandle()->isExposed()) {
        shown_ = true;
        QTimer::singleShot(0, &window, [this, &window] {
          if (shown_)
            AllowMaximizing(window);
        });
      }
      break;
    case QEvent::Hide:
      // Shown again, it is a new window to the compositor, which decides anew.
      shown_ = false;
      window.setFixedSize(size_);
      break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      if (shown_ && !MaximizedOrFullScreen(window) && window.size() != size_) {
        window.resize(size_);
      }
      break;
    default:
      break;
  }
}
