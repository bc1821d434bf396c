#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QPoint>

class QWidget;

// Places a top-level window's frame on its screen by the frame's lower-left corner, counted from
// the screen's lower-left corner with y growing upwards, as stored descriptions give it.
//
// The frame's size is the window manager's. Some platforms know it as soon as the window exists,
// others only once the window manager has put its frame around the shown window, which comes
// back as a move or a resize. Until then the frame counts as the client area alone, and the
// placement is redone when the frame turns out to differ from what the placement counted with. A
// window manager may also let the first moves of a window it is still taking over go by, so a
// placement is repeated, a few times at most, until the frame stands where it was put; from then on
// the placement is settled.
class TFramePlacement {
 public:
  // Places the frame now, with the frame as far as it is known.
  void Place(QWidget& window, int left, int bottom);

  // Call after the window has handled each of its events: places the frame again where the
  // event shows the frame other than the placement counted with, or the window elsewhere.
  void EventHandled(QWidget& window, QEvent::Type type, int left, int bottom);

 private:
  QMargins placedWith_;  // the frame that the last placement counted with
  QPoint target_;        // where it put the frame's top-left corner
  int retries_ = 0;      // placements left before the window manager's place is taken as it is
  bool settled_ = true;
  QElapsedTimer shown_;  // since the window last showed
};
