#include "components/forms/frame_placement.h"

#include <QScreen>
#include <QWidget>

void TFramePlacement::Place(QWidget& window, int left, int bottom) {
  const QScreen* display = window.screen();
  if (display == nullptr)
    return;
  const QRect area = display->geometry();
  const int frameHeight = window.frameGeometry().height();
  window.move(area.left() + left, area.top() + area.height() - bottom - frameHeight);
}

void TFramePlacement::EventHandled(QWidget& window, QEvent::Type type, int left, int bottom) {
  switch (type) {
    case QEvent::Show:
      pending_ = true;
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
      if (pending_ && window.frameGeometry() != window.geometry()) {
        pending_ = false;
        Place(window, left, bottom);
      }
      break;
    case QEvent::WindowActivate:
      // Activated without a frame: the platform draws none, and the placement stands.
      pending_ = false;
      break;
    default:
      break;
  }
}
