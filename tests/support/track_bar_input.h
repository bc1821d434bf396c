#pragma once

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "components/controls/track_bar.h"

// A user's hand on a vertical slider, through the same events that the toolkit delivers.

inline QPoint ThumbCentre(const TTrackBar& slider) {
  return slider.ThumbRect().center();
}

// A point on the track, `distance` pixels above (positive) or below (negative) the thumb's edge.
inline QPoint BesideThumb(const TTrackBar& slider, int distance) {
  const QRect thumb = slider.ThumbRect();
  return {thumb.center().x(), distance > 0 ? thumb.top() - distance : thumb.bottom() - distance};
}

// Presses on the thumb and moves the pointer a pixel at a time toward `y` (slider coordinates),
// calling `each` after every move; the button stays down. Returns the pointer's last place.
inline QPoint PressThumbAndMoveTo(TTrackBar& slider, int y,
                                  const std::function<void(QPoint)>& each = {}) {
  QPoint pointer = ThumbCentre(slider);
  QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, pointer);
  while (pointer.y() != y) {
    pointer.ry() += y < pointer.y() ? -1 : 1;
    QTest::mouseMove(&slider, pointer);
    if (each)
      each(pointer);
  }
  return pointer;
}

// Drags the thumb until the slider reaches `position` and lets go; false if the pointer ran
// out of the slider (and 20 pixels beyond it) first.
inline bool DragThumbTo(TTrackBar& slider, int position,
                        const std::function<void()>& eachChange = {}) {
  QPoint pointer = ThumbCentre(slider);
  QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, pointer);
  const int step = position > slider.Position() ? -1 : 1;  // up raises the position
  int last = slider.Position();
  while (slider.Position() != position && pointer.y() > -20 && pointer.y() < slider.height() + 20) {
    pointer.ry() += step;
    QTest::mouseMove(&slider, pointer);
    if (slider.Position() != last && eachChange)
      eachChange();
    last = slider.Position();
  }
  QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, pointer);
  return slider.Position() == position;
}

// Turns the wheel over the widget; 120 is one notch away from the user.
inline void TurnWheel(QWidget& widget, int angle, bool inverted = false) {
  const QPointF at = QRectF(widget.rect()).center();
  QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, inverted);
  QApplication::sendEvent(&widget, &event);
}
