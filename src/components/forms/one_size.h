#pragma once

#include <QEvent>
#include <QSize>

#include "components/forms/one_size_wayland.h"
#include "components/forms/one_size_x11.h"

class QWidget;

// Keeps a window at its one size: a drag of its border does not change it, yet the window can be
// maximized (or made full screen) and restored. Window managers and compositors offer maximizing
// only to a window whose size they may change, so the window cannot simply be fixed at its size;
// each display server takes another way to the same end:
//  - on X11, size steps that no drag on any screen reaches (TOneSizeBySizeSteps);
//  - on Wayland, which knows no size steps, every size the compositor proposes outside maximized
//    and full screen is declined (TOneSizeByDecliningSizes);
//  - elsewhere (offscreen, minimal) the window is fixed at its size, at the cost of maximizing.
class TOneSize {
 public:
  // Keeps `window` at `size` from now on.
  void Keep(QWidget& window, QSize size);

  // Lets the window take any size from now on.
  void Release(QWidget& window);

  // Call after the window has handled each of its events.
  void EventHandled(QWidget& window, QEvent::Type type);

 private:
  TOneSizeBySizeSteps sizeSteps_;
  TOneSizeByDecliningSizes decliningSizes_;
};
