#include "components/foundation/settling_placement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <utility>

#include "components/foundation/window_frame.h"

namespace {

qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TSettlingPlacement::TSettlingPlacement() : TSettlingPlacement(KnownFrame, SteadyMs) {}

TSettlingPlacement::TSettlingPlacement(TFrameReader frameOf, TClock now)
    : frameOf_(std::move(frameOf)), now_(std::move(now)) {}

void TSettlingPlacement::Place(QWidget& window, TTarget target, const QMargins& standIn) {
  target_ = std::move(target);
  standIn_ = standIn;
  placements_ = 0;
  settled_ = false;
  const QMargins frame = window.isVisible() ? frameOf_(window) : QMargins();
  frameKnown_ = !frame.isNull();
  if (frameKnown_)
    frameKnownAt_ = now_();
  Put(window, frameKnown_ ? frame : standIn_);
}

void TSettlingPlacement::Put(QWidget& window, const QMargins& frame) {
  const QSize size = window.size();
  const std::optional<QPoint> at = target_(frame, size);
  if (!at)
    return;
  ++placements_;
  settled_ = false;
  countedWith_ = frame;
  countedSize_ = size;
  at_ = *at;
  // The widget's own Move and Resize events of the request come back at once; only the window
  // manager's answer tells where the frame stands.
  const bool wasPutting = std::exchange(putting_, true);
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    // A widget without its system window yet takes a QWidget::move as the place of its frame
    // (Qt 6: its QWindow gets the WindowFrameInclusive position policy), and the xcb plugin asks
    // the window manager to put the frame there as it maps the window, whatever the frame.
    window.move(at_);
  } else {
    // Once the system window is made, QWidget::move places the frame only by the frame that the
    // toolkit already knows (none before the manager has framed the window), so the inside is put
    // where it goes in the frame counted with.
    window.setGeometry(QRect(at_ + QPoint(frame.left(), frame.top()), size));
  }
  putting_ = wasPutting;
}

void TSettlingPlacement::EventHandled(QWidget& window, QEvent::Type type) {
  // The manager has told the toolkit the frame by the time the window is moved, resized, drawn
  // or activated after it is mapped; a move is how the manager's own placement comes back.
  if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize &&
      type != QEvent::Paint && type != QEvent::WindowActivate)
    return;
  if (!target_ || placements_ == 0 || settled_ || putting_ || !window.isVisible())
    return;
  if (MaximizedOrFullScreen(window)) {
    // The user's choice: restored, the window goes back where the manager kept it, and its frame
    // may come back in steps that say nothing about the place.
    settled_ = true;
    return;
  }
  const QMargins frame = frameOf_(window);
  bool again = false;
  if (frame.isNull()) {
    // Unknown, or, once known, briefly reported smaller than the inside (KWin, KnownFrame).
    if (frameKnown_)
      return;
    again = window.size() != countedSize_;
  } else {
    const bool arrived = !std::exchange(frameKnown_, true);
    if (arrived)
      frameKnownAt_ = now_();
    // Another size once the frame is known is someone else's (a maximizing that the toolkit has
    // not reported yet, another program's request): nothing to place by.
    if (!arrived && window.size() != countedSize_)
      return;
    const QPoint frameAt = window.geometry().topLeft() - QPoint(frame.left(), frame.top());
    again = frame != countedWith_ || window.size() != countedSize_ ||
            (type == QEvent::Move && frameAt != at_);
    if (!again && type == QEvent::Move) {
      // The manager reports the frame where it was put: from now on the window is the user's.
      settled_ = true;
      return;
    }
  }
  if (!again || placements_ > kFramePlacementRetries ||
      (frameKnown_ && now_() - frameKnownAt_ >= kFramePlacementRetryMs))
    return;
  Put(window, frame.isNull() ? standIn_ : frame);
}

std::optional<QPoint> CentredFrame(const QScreen* screen, const QMargins& frame,
                                   const QSize& size) {
  if (screen == nullptr)
    return std::nullopt;
  QRect placed(QPoint(), size.grownBy(frame));
  placed.moveCenter(screen->availableGeometry().center());
  return placed.topLeft();
}
