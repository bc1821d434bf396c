#pragma once

#include <QEvent>

class QWidget;

// Places a top-level window's frame on its screen by the frame's lower-left corner, counted from
// the screen's lower-left corner with y growing upwards, as stored descriptions give it.
//
// The frame's height is the window manager's. Some platforms know it as soon as the window
// exists, others only once the window manager has put its frame around the shown window, which
// comes back as a move; until then the frame is the client area and the lower edge cannot be
// placed exactly. So a placement is redone, once, when the frame first becomes known after the
// window is shown.
class TFramePlacement {
 public:
  // Places the frame now, with the frame as far as it is known.
  void Place(QWidget& window, int left, int bottom);

  // Call after the window has handled each of its events: places the frame again where the
  // event is the one that made the frame known.
  void EventHandled(QWidget& window, QEvent::Type type, int left, int bottom);

 private:
  bool pending_ = false;
};
