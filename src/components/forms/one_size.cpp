/*
 * Hands the window to one of two size keepers by display server, stopping the other first, so at
 * most one is applied.
 */
#include "components/forms/one_size.h"

#include <QWidget>

#include "components/foundation/platform.h"

void TOneSize::Keep(QWidget& window, QSize size) {
  if (IsWayland()) {
    sizeSteps_.Stop();
    decliningSizes_.Apply(window, size);
  } else if (IsX11()) {
    decliningSizes_.Stop();
    sizeSteps_.Apply(window, size);
  } else {
    // Must precede setFixedSize: it resets the smallest and largest sizes, which would undo the
    // fixing.
    Release(window);
    window.setFixedSize(size);
  }
}

void TOneSize::Release(QWidget& window) {
  sizeSteps_.Stop();
  decliningSizes_.Stop();
  // Stop() only clears a flag; the limits stay on the window until reset here.
  window.setMinimumSize(0, 0);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window.setBaseSize(0, 0);
  window.setSizeIncrement(0, 0);
}

void TOneSize::EventHandled(QWidget& window, QEvent::Type type) {
  // Both keepers get each event; a stopped one leaves the window alone.
  sizeSteps_.EventHandled(window, type);
  decliningSizes_.EventHandled(window, type);
}
