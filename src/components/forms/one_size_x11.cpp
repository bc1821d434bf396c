#include "components/forms/one_size_x11.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "components/foundation/window_frame.h"

namespace {

// The largest size of an X window: a size step this long cannot be dragged on any screen.
constexpr int kUndraggableStep = 32767;

// How long the size and the state of the window may take to settle after one of them changed.
constexpr int kSizeSettleMs = 200;

}  // namespace

TOneSizeBySizeSteps::TOneSizeBySizeSteps() {
  // A window manager changes the size and the maximized state in two steps, in either order
  // (openbox sizes first): the size is judged once both have come.
  sizeCheck_.setSingleShot(true);
  sizeCheck_.setInterval(kSizeSettleMs);
}

void TOneSizeBySizeSteps::Apply(QWidget& window, QSize size) {
  if (window_ == nullptr) {
    window_ = &window;
    QObject::connect(&sizeCheck_, &QTimer::timeout, &window, [this] { KeepSize(*window_); });
  }
  size_ = size;
  applied_ = true;
  window.setMinimumSize(size);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  ApplySizeSteps(window);
}

void TOneSizeBySizeSteps::ApplySizeSteps(QWidget& window) {
  if (!applied_)
    return;
  const bool stepless = MaximizedOrFullScreen(window) || refilling_;
  window.setBaseSize(stepless ? QSize() : size_);
  window.setSizeIncrement(stepless ? QSize() : QSize(kUndraggableStep, kUndraggableStep));
  // As QWidgetPrivate::create makes the QWindow, it hands over the smallest and largest size but
  // not the size steps and their base (seen with Qt 6.4); later changes reach an existing QWindow
  // through QWidgetPrivate::setConstraints_sys. So the window is told the steps itself, also when
  // its QWindow is made (WinIdChange).
  if (QWindow* handle = window.windowHandle()) {
    handle->setBaseSize(window.baseSize());
    handle->setSizeIncrement(window.sizeIncrement());
  }
}

void TOneSizeBySizeSteps::KeepSize(QWidget& window) {
  if (!applied_ || !window.isVisible())
    return;
  const bool refilled = std::exchange(refilling_, false);
  if (!MaximizedOrFullScreen(window)) {
    if (refilled)
      ApplySizeSteps(window);
    // Another program asked the window manager for another size, and some grant it (xfwm4,
    // fluxbox); or the window was restored to a size of the manager's own.
    if (window.size() != size_)
      window.resize(size_);
    return;
  }
  const QScreen* display = window.screen();
  if (refilled || display == nullptr || !window.isMaximized())
    return;
  // A window manager that kept to the steps while maximizing has left the window at its size.
  // Asked for a size, it would take the window out of the maximized state (KWin does); so, now
  // that the steps are gone, the window is restored and maximized again, once.
  const QSize whole =
      display->availableGeometry().size() - (window.frameGeometry().size() - window.size());
  if (window.width() < whole.width() && window.height() < whole.height()) {
    refilling_ = true;
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
}

void TOneSizeBySizeSteps::EventHandled(QWidget& window, QEvent::Type type) {
  switch (type) {
    case QEvent::WinIdChange:
      ApplySizeSteps(window);
      break;
    case QEvent::WindowStateChange:
      ApplySizeSteps(window);
      sizeCheck_.start();
      break;
    case QEvent::Resize:
      sizeCheck_.start();
      break;
    default:
      break;
  }
}
