#pragma once

#include <QEvent>
#include <QSize>

class QWidget;

// Keeps a top-level window at its one size on a Wayland compositor, while the compositor may still
// maximize it (or make it full screen) and restore it.
//
// Wayland has no size steps that would keep a border drag from changing the size (as on X11,
// one_size_x11.h), and a window whose smallest and largest sizes are equal cannot be maximized:
// KWin and mutter offer no maximizing for it, and mutter, asked all the same, marks it maximized at
// its old size. So the window sets no largest size and declines every size the compositor proposes
// other than its own, except when maximized or full screen, where the compositor's size is binding.
// The protocol allows that: outside those states a proposed size is a hint, and during a drag of
// the border an upper bound.
//
// It opens at the fixed size all the same, the largest size equal to the smallest: a tiling
// compositor (sway) decides as the window first shows whether it floats at its own size or fills a
// tile, and floats a window that cannot be resized. Once shown, the window drops the largest size.
class TOneSizeByDecliningSizes {
 public:
  // Keeps `window` at `size` from now on.
  void Apply(QWidget& window, QSize size);

  // Leaves the window's size to others from now on.
  void Stop() { applied_ = false; }

  // Call after the window has handled each of its events.
  void EventHandled(QWidget& window, QEvent::Type type);

 private:
  void AllowMaximizing(QWidget& window);

  QSize size_;
  bool applied_ = false;
  // The compositor has shown the window at its fixed size.
  bool shown_ = false;
};
