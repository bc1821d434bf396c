#include "components/controls/track_bar.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "components/controls/track_bar_geometry.h"
#include "components/controls/track_bar_painting.h"
#include "components/controls/value_bubble.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"

namespace {

constexpr int kWheelNotch = 120;  // QWheelEvent::angleDelta() of one notch

// The thumb where the style puts it along the track; across the track centred in the slider and
// moved away from the tick marks by the style's offset of the ticks. That is Fusion's place up
// to Qt 6.7; from 6.8 Fusion moves the thumb a pixel towards the ticks, which narrowed the ticks
// and put every slider of the window a pixel off its picture.
QRect ThumbOf(const QSlider& slider, const QStyleOptionSlider& option) {
  QRect thumb =
      slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
  const auto ticks = option.tickPosition;
  if (ticks == QSlider::NoTicks || (ticks & QSlider::TicksBothSides) == QSlider::TicksBothSides)
    return thumb;
  const int offset = slider.style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, &option, &slider);
  const int away = (ticks & QSlider::TicksAbove) != 0 ? offset : -offset;
  if (option.orientation == Qt::Horizontal)
    thumb.moveTop(option.rect.center().y() - thumb.height() / 2 + away);
  else
    thumb.moveLeft(option.rect.center().x() - thumb.width() / 2 + away);
  return thumb;
}

constexpr TIdentifierValue<TTrackBarOrientation> kOrientationNames[] = {
    {"trHorizontal", trHorizontal},
    {"trVertical", trVertical},
};

constexpr TProperty<TTrackBar> kTrackBarProperties[] = {
    Property<&TTrackBar::SetPosition>("Position"),
    Property<&TTrackBar::SetMin>("Min"),
    Property<&TTrackBar::SetMax>("Max"),
    Property<&TTrackBar::SetLineSize>("LineSize"),
    Property<&TTrackBar::SetPageSize>("PageSize"),
    {"Orientation",
     [](TTrackBar& trackBar, const TPropertyValue& value) {
       trackBar.SetOrientation(value.AsEnum(kOrientationNames));
     }},
    {"OnChange",
     [](TTrackBar& trackBar, const TPropertyValue& value) { trackBar.OnChange = value.AsEvent(); }},
};

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner, TWinControl* AParent)
    : TWidgetControl(AOwner, AParent, 100, 45, Qt::Horizontal) {
  setRange(0, 10);
  setSingleStep(1);
  setPageStep(5);
  setTickInterval(1);
  setTickPosition(QSlider::TicksBelow);  // the right-hand side when vertical
  // Tab reaches the slider; a press takes the focus only with the primary button, which
  // mousePressEvent sees to, so the toolkit must not give it for every button.
  setFocusPolicy(Qt::TabFocus);
  // The slider paints every pixel of its own, so that a step repaints the slider alone and not
  // the group box behind it as well (its caption and frame, for each step of a key or a drag).
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TTrackBar::~TTrackBar() {
  // The value's label is a child of the window, which may outlive the slider.
  delete bubble_.data();
}

void TTrackBar::SetPosition(int position) {
  const int before = value();
  setValue(position);
  ChangedByProgram(before);
}

void TTrackBar::UserSetPosition(int position) {
  const int target = std::clamp(position, minimum(), maximum());
  if (target == value())
    return;
  const QScopedValueRollback changing(userChanging_, true);
  setValue(target);
}

void TTrackBar::SetMin(int value) {
  const int before = this->value();
  setMinimum(value);
  ChangedByProgram(before);
}

void TTrackBar::SetMax(int value) {
  const int before = this->value();
  setMaximum(value);
  ChangedByProgram(before);
}

TTrackBarOrientation TTrackBar::Orientation() const {
  return orientation() == Qt::Vertical ? trVertical : trHorizontal;
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  setOrientation(value == trVertical ? Qt::Vertical : Qt::Horizontal);
}

void TTrackBar::SetValueFormat(TPositionText format) {
  valueFormat_ = std::move(format);
}

QString TTrackBar::ValueText() const {
  return valueFormat_ ? valueFormat_(value()) : QString::number(value());
}

void TTrackBar::SetHintFormat(TPositionText format) {
  hintFormat_ = std::move(format);
  UpdateHint();
}

void TTrackBar::SetDescriptionFormat(TPositionText format) {
  descriptionFormat_ = std::move(format);
  UpdateDescription();
}

void TTrackBar::UpdateTexts() {
  UpdateHint();
  UpdateDescription();
}

void TTrackBar::SetShowValueWhileMoving(bool value) {
  showValueWhileMoving_ = value;
  if (!value)
    HideBubble();
}

const TValueBubble* TTrackBar::ValueBubble() const {
  return bubble_ != nullptr && bubble_->isVisible() ? bubble_.data() : nullptr;
}

void TTrackBar::SetDimmed(bool value) {
  if (dimmed_ == value)
    return;
  dimmed_ = value;
  update();
}

QRect TTrackBar::ThumbRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return ThumbOf(*this, option);
}

void TTrackBar::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kTrackBarProperties, *this, name, value))
    TControl::SetProperty(name, value);
}

bool TTrackBar::event(QEvent* event) {
  const bool handled = QSlider::event(event);
  // The style asks for hover events for the look of a slider under the pointer, but the slider
  // paints itself and has no such look: every time the pointer entered or left it (a window
  // moved over it or away included) it was repainted for nothing.
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
    setAttribute(Qt::WA_Hover, false);
  return handled;
}

// The toolkit has already announced the new value to assistive technology (QAbstractSlider
// does so for every change, the program's and the user's), and reads the text from ValueText.
void TTrackBar::sliderChange(SliderChange change) {
  if (change != SliderValueChange) {
    QSlider::sliderChange(change);  // repaints the whole slider
    return;
  }
  UpdateTexts();
  if (userChanging_) {
    const QRect bubbleBefore = BubbleRect();
    ShowBubble();
    UpdateChangedBand(bubbleBefore, BubbleRect());
    DispatchEvent(OnChange, this);
  } else {
    UpdateChangedBand(QRect(), QRect());
  }
}

void TTrackBar::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || press_.kind != TPress::None || maximum() == minimum())
    return;
  press_.held = true;
  setFocus(Qt::MouseFocusReason);
  ShowBubble();
  press_.start = press_.pointer = event->position().toPoint();
  press_.pointerMoved = false;
  const TTrackBarGeometry geometry = Geometry();
  const int direction = geometry.DirectionToward(press_.start);
  if (direction == 0) {
    press_.kind = TPress::Thumb;
    press_.thumbGrabOffset = geometry.Along(press_.start) - geometry.ThumbStart();
  } else {
    press_.kind = TPress::Track;
    press_.clickDirection = direction;
    press_.holdStepped = false;
    press_.holdTimer.start(HoldInterval, Qt::PreciseTimer, this);
  }
}

void TTrackBar::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (press_.kind == TPress::None)
    return;
  press_.pointer = event->position().toPoint();
  if ((press_.pointer - press_.start).manhattanLength() >= QApplication::startDragDistance())
    press_.pointerMoved = true;
  if (press_.kind == TPress::Thumb) {
    const TTrackBarGeometry geometry = Geometry();
    UserSetPosition(
        geometry.PositionAtThumbStart(geometry.Along(press_.pointer) - press_.thumbGrabOffset));
  }
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || press_.kind == TPress::None)
    return;
  const TPress ended = press_.kind;
  const bool clicked = ended == TPress::Track && !press_.holdStepped && !press_.pointerMoved;
  EndPress();
  if (ended == TPress::Thumb) {
    // Letting go of the thumb is reported even though the position stays: whoever follows the
    // slider learns that the drag is over.
    DispatchEvent(OnChange, this);
  } else if (clicked) {
    UserMoveBy(press_.clickDirection * pageStep());
  }
  FinishPress();
}

void TTrackBar::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    event->ignore();  // left to shortcuts and to the window
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      UserMoveBy(singleStep());
      break;
    case Qt::Key_Down:
      UserMoveBy(-singleStep());
      break;
    case Qt::Key_PageUp:
      UserMoveBy(pageStep());
      break;
    case Qt::Key_PageDown:
      UserMoveBy(-pageStep());
      break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      break;  // taken, so that they do not move the focus either
    default:
      event->ignore();
      return;
  }
  event->accept();
}

void TTrackBar::wheelEvent(QWheelEvent* event) {
  event->accept();
  const QPoint angle = event->angleDelta();
  int delta = std::abs(angle.x()) > std::abs(angle.y()) ? -angle.x() : angle.y();
  if (event->inverted())
    delta = -delta;
  // Fine-grained wheels and touchpads send parts of a notch; they add up to whole steps.
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / kWheelNotch;
  wheelRemainder_ -= notches * kWheelNotch;
  for (int i = 0; i < std::abs(notches); ++i)
    UserMoveBy(notches > 0 ? singleStep() : -singleStep());
}

void TTrackBar::timerEvent(QTimerEvent* event) {
  if (event->timerId() == bubbleTimer_.timerId()) {
    HideBubble();
    return;
  }
  if (event->timerId() != press_.holdTimer.timerId()) {
    QSlider::timerEvent(event);
    return;
  }
  press_.holdStepped = true;
  UserMoveBy(Geometry().DirectionToward(press_.pointer) * singleStep());
}

void TTrackBar::hideEvent(QHideEvent* event) {
  // A hidden slider receives no release; a press must not outlive it.
  EndPress();
  FinishPress();
  HideBubble();
  QSlider::hideEvent(event);
}

void TTrackBar::focusOutEvent(QFocusEvent* event) {
  // Every press takes the focus, so losing it ends the press: another window, such as a message
  // box raised by a handler, has come up and will take the release.
  EndPress();
  FinishPress();
  QSlider::focusOutEvent(event);
}

void TTrackBar::paintEvent(QPaintEvent* /*event*/) {
  const TTrackBarGeometry geometry = Geometry();
  paintedThumb_ = geometry.thumb;
  QPainter painter(this);
  PaintTrackBar(painter, geometry, palette(), backgroundRole(),
                {.dimmed = dimmed_, .sunken = isSliderDown(), .focused = hasFocus()});
}

void TTrackBar::ChangedByProgram(int before) {
  if (value() != before && !Loading() && OnChange)
    OnChange(this);
}

void TTrackBar::UserMoveBy(int delta) {
  UserSetPosition(value() + delta);
}

TTrackBarGeometry TTrackBar::Geometry() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const auto part = [&](QStyle::SubControl which) {
    return style()->subControlRect(QStyle::CC_Slider, &option, which, this);
  };
  return {.size = size(),
          .horizontal = orientation() == Qt::Horizontal,
          .upsideDown = option.upsideDown,
          .groove = part(QStyle::SC_SliderGroove),
          .thumb = ThumbOf(*this, option),
          .min = minimum(),
          .max = maximum(),
          .position = value(),
          .tickInterval = tickPosition() != QSlider::NoTicks ? tickInterval() : 0};
}

void TTrackBar::UpdateHint() {
  if (!hintFormat_)
    return;
  const QString hint = hintFormat_(value());
  if (hint == toolTip())
    return;
  // A tip still showing the old text is ours; the toolkit would only refresh it when the pointer
  // moves again, so it is replaced in place.
  const bool showing =
      QToolTip::isVisible() && !toolTip().isEmpty() && QToolTip::text() == toolTip();
  setToolTip(hint);
  if (showing)
    QToolTip::showText(QCursor::pos(), hint, this);
}

void TTrackBar::UpdateDescription() {
  if (!descriptionFormat_)
    return;
  const QString description = descriptionFormat_(value());
  // The toolkit announces the change to assistive technology.
  if (description != accessibleDescription())
    setAccessibleDescription(description);
}

void TTrackBar::ShowBubble() {
  if (!showValueWhileMoving_ || !isVisible())
    return;
  QWidget* frame = window();
  if (bubble_ != nullptr && bubble_->parentWidget() != frame)
    delete bubble_.data();  // the slider went to another window
  if (bubble_ == nullptr)
    bubble_ = new TValueBubble(frame);
  const QPoint edge = mapTo(frame, QPoint(0, ThumbRect().center().y()));
  bubble_->ShowBeside(ValueText(), edge.x() - 2, edge.x() + width() + 2, edge.y());
  if (press_.held)
    bubbleTimer_.stop();
  else
    bubbleTimer_.start(BubbleDelay, this);
}

void TTrackBar::HideBubble() {
  bubbleTimer_.stop();
  if (bubble_ != nullptr)
    bubble_->hide();
}

QRect TTrackBar::BubbleRect() const {
  if (bubble_ == nullptr || !bubble_->isVisible())
    return {};
  return QRect(mapFrom(bubble_->parentWidget(), bubble_->pos()), bubble_->size());
}

void TTrackBar::UpdateChangedBand(const QRect& bubbleBefore, const QRect& bubbleAfter) {
  const TTrackBarGeometry::TChangedBand band =
      Geometry().ChangedBand(paintedThumb_, bubbleBefore, bubbleAfter);
  update(band.slider);
  // The gap is the parent's (the group box), so it repaints there; the box repaints itself as it
  // moves, over the same rows.
  if (!band.gap.isEmpty() && parentWidget() != nullptr)
    parentWidget()->update(band.gap.translated(pos()));
}

void TTrackBar::EndPress() {
  press_.kind = TPress::None;
  press_.holdTimer.stop();
}

void TTrackBar::FinishPress() {
  if (!press_.held)
    return;
  press_.held = false;
  if (ValueBubble() != nullptr)
    bubbleTimer_.start(BubbleDelay, this);
  DispatchEvent(OnEndPress, this);
}
