#pragma once

#include <QEvent>
#include <QSize>
#include <QTimer>

class QWidget;

// Keeps a top-level window at its one size under an X11 window manager, while the manager may
// still maximize it (or make it full screen) and restore it.
//
// Window managers maximize only windows that they may resize (openbox takes both away from a
// window whose smallest and largest sizes are equal), so the window may grow from its own size
// without bound, but in size steps (WM_NORMAL_HINTS' base size and increment) that no drag on any
// screen reaches. A maximized window has no steps: some managers leave them aside when maximizing
// (openbox, mutter), others keep to them (KWin) and would leave the window at its size in the
// screen's middle; there the window is restored and maximized again, once, without steps. A size
// that another program asked for, which some managers grant (xfwm4, fluxbox), goes back to the one
// size. The controls keep their places at the top left of a maximized window.
class TOneSizeBySizeSteps {
 public:
  TOneSizeBySizeSteps();

  // Keeps `window` at `size` from now on.
  void Apply(QWidget& window, QSize size);

  // Leaves the window's size to others from now on.
  void Stop() { applied_ = false; }

  // Call after the window has handled each of its events.
  void EventHandled(QWidget& window, QEvent::Type type);

 private:
  void ApplySizeSteps(QWidget& window);
  void KeepSize(QWidget& window);

  QSize size_;
  bool applied_ = false;
  QWidget* window_ = nullptr;  // whose size settles (sizeCheck_)
  QTimer sizeCheck_;
  bool refilling_ = false;  // maximized again after the window manager kept to the steps
};
