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

#include "components/controls/focus_frame.h"
#include "components/controls/value_bubble.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"

namespace {

constexpr int kWheelNotch = 120;  // QWheelEvent::angleDelta() of one notch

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

bool TTrackBar::event(QEvent* event) {
  const bool handled = QSlider::event(event);
  // The style asks for hover events for the look of a slider under the pointer, but the slider
  // paints itself and has no such look: every time the pointer entered or left it (a window
  // moved over it or away included) it was repainted for nothing.
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
    setAttribute(Qt::WA_Hover, false);
  return handled;
}

template <class Change>
void TTrackBar::ProgramChange(Change change) {
  const int before = value();
  {
    const QScopedValueRollback changing(programChanging_, true);
    change();
  }
  if (value() != before && !Loading() && OnChange)
    OnChange(this);
}

void TTrackBar::SetPosition(int position) {
  ProgramChange([this, position] { setValue(position); });
}

void TTrackBar::SetMin(int value) {
  ProgramChange([this, value] { setMinimum(value); });
}

void TTrackBar::SetMax(int value) {
  ProgramChange([this, value] { setMaximum(value); });
}

TTrackBarOrientation TTrackBar::Orientation() const {
  return orientation() == Qt::Vertical ? trVertical : trHorizontal;
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  setOrientation(value == trVertical ? Qt::Vertical : Qt::Horizontal);
}

void TTrackBar::UserSetPosition(int position) {
  const int target = std::clamp(position, minimum(), maximum());
  if (target == value())
    return;
  const QScopedValueRollback changing(userChanging_, true);
  setValue(target);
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

QRect TTrackBar::BubbleRect() const {
  if (bubble_ == nullptr || !bubble_->isVisible())
    return {};
  return QRect(mapFrom(bubble_->parentWidget(), bubble_->pos()), bubble_->size());
}

void TTrackBar::UpdateChangedBand(const QRect& bubbleBefore, const QRect& bubbleAfter) {
  if (paintedThumb_.isEmpty()) {
    update();
    return;
  }
  const QRect moved = paintedThumb_.united(ThumbRect());
  if (orientation() == Qt::Horizontal) {
    update(QRect(moved.left(), 0, moved.width(), height()));
    return;
  }
  int top = moved.top();
  int bottom = moved.bottom();
  int gapStart = width();
  int gapEnd = -1;
  for (const QRect& box : {bubbleBefore, bubbleAfter}) {
    if (box.isEmpty())
      continue;
    top = std::min(top, box.top());
    bottom = std::max(bottom, box.bottom());
    if (box.left() >= width()) {
      gapStart = std::min(gapStart, width());
      gapEnd = std::max(gapEnd, box.left() - 1);
    } else if (box.right() < 0) {
      gapStart = std::min(gapStart, box.right() + 1);
      gapEnd = std::max(gapEnd, -1);
    }
  }
  update(QRect(0, top, width(), bottom - top + 1));
  // The gap is the parent's (the group box), so it repaints there; the box repaints itself as
  // it moves, over the same rows.
  if (gapEnd >= gapStart && parentWidget() != nullptr) {
    const QRect gap(QPoint(gapStart, top), QPoint(gapEnd, bottom));
    parentWidget()->update(gap.translated(pos()));
  }
}

TTrackBar::~TTrackBar() {
  // The value's label is a child of the window, which may outlive the slider.
  delete bubble_.data();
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
  if (pressed_)
    bubbleTimer_.stop();
  else
    bubbleTimer_.start(BubbleDelay, this);
}

void TTrackBar::HideBubble() {
  bubbleTimer_.stop();
  if (bubble_ != nullptr)
    bubble_->hide();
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

void TTrackBar::UpdateDescription() {
  if (!descriptionFormat_)
    return;
  const QString description = descriptionFormat_(value());
  // The toolkit announces the change to assistive technology.
  if (description != accessibleDescription())
    setAccessibleDescription(description);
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

void TTrackBar::UserMoveBy(int delta) {
  UserSetPosition(value() + delta);
}

QRect TTrackBar::ThumbRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int TTrackBar::AlongAxis(QPoint point) const {
  return orientation() == Qt::Horizontal ? point.x() : point.y();
}

int TTrackBar::DirectionToward(QPoint point) const {
  const QRect thumb = ThumbRect();
  const int at = AlongAxis(point);
  const int thumbStart = orientation() == Qt::Horizontal ? thumb.left() : thumb.top();
  const int thumbEnd = orientation() == Qt::Horizontal ? thumb.right() : thumb.bottom();
  if (at >= thumbStart && at <= thumbEnd)
    return 0;
  QStyleOptionSlider option;
  initStyleOption(&option);
  // upsideDown: the maximum lies at the start of the axis (the top of a vertical slider).
  const bool beforeThumb = at < thumbStart;
  return beforeThumb == option.upsideDown ? 1 : -1;
}

TTrackBar::TTravel TTrackBar::Travel() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect thumb =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool horizontal = orientation() == Qt::Horizontal;
  const int thumbLength = horizontal ? thumb.width() : thumb.height();
  const int first = horizontal ? groove.x() : groove.y();
  return {.first = first,
          .span = (horizontal ? groove.width() : groove.height()) - thumbLength,
          .thumbLength = thumbLength,
          .upsideDown = option.upsideDown,
          .thumb = thumb};
}

int TTrackBar::PositionAtThumbStart(int pixel) const {
  const TTravel travel = Travel();
  return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - travel.first, travel.span,
                                         travel.upsideDown);
}

int TTrackBar::CentreAt(const TTravel& travel, int position) const {
  return travel.first + travel.thumbLength / 2 +
         QStyle::sliderPositionFromValue(minimum(), maximum(), position, travel.span,
                                         travel.upsideDown);
}

void TTrackBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colors = palette();
  // What the parent would have shown through: the window's colour.
  painter.fillRect(rect(), colors.brush(backgroundRole()));
  const QColor ink = colors.color(QPalette::WindowText);
  const bool horizontal = orientation() == Qt::Horizontal;
  // Drawn as if vertical; a horizontal slider is the same picture turned on its side.
  const auto place = [horizontal](int across, int along, int acrossSize, int alongSize) {
    return horizontal ? QRect(along, across, alongSize, acrossSize)
                      : QRect(across, along, acrossSize, alongSize);
  };
  const TTravel travel = Travel();
  const QRect& thumb = travel.thumb;
  paintedThumb_ = thumb;
  const int thumbAcrossStart = horizontal ? thumb.top() : thumb.left();
  const int thumbAcrossEnd = horizontal ? thumb.bottom() : thumb.right();
  const int thumbCentre = (thumbAcrossStart + thumbAcrossEnd) / 2;
  const int widthAcross = horizontal ? height() : width();
  const int low = CentreAt(travel, minimum());
  const int high = CentreAt(travel, maximum());
  const int alongStart = std::min(low, high);
  const int alongLength = std::abs(high - low) + 1;

  // The groove: a plain channel from one end of the travel to the other, nothing filled.
  constexpr int kGrooveWidth = 5;
  const QRect groove =
      place(thumbCentre - kGrooveWidth / 2, alongStart - 1, kGrooveWidth, alongLength + 2);
  painter.fillRect(groove, ink);
  // A muted band's groove is filled with the palette's shadow tone rather than the base colour.
  painter.fillRect(groove.adjusted(1, 1, -1, -1),
                   colors.color(dimmed_ ? QPalette::Mid : QPalette::Base));

  // A tick mark at every position, beside the thumb (on the right of a vertical slider).
  if (tickPosition() != QSlider::NoTicks && tickInterval() > 0) {
    const int tickStart = thumbAcrossEnd + 2;
    const int tickEnd = widthAcross - 2;  // clear of the focus rectangle
    if (tickEnd >= tickStart) {
      for (int p = minimum(); p <= maximum(); p += tickInterval())
        painter.fillRect(place(tickStart, CentreAt(travel, p), tickEnd - tickStart + 1, 1), ink);
    }
  }

  // The thumb: the button colours, edged in the text colour; the outermost ring of pixels stays
  // free for the focus rectangle.
  const QRect drawnThumb = thumb.intersected(rect().adjusted(1, 1, -1, -1));
  painter.fillRect(drawnThumb, ink);
  painter.fillRect(drawnThumb.adjusted(1, 1, -1, -1),
                   colors.color(isSliderDown() ? QPalette::Dark : QPalette::Button));
  painter.fillRect(place(thumbAcrossStart + 3, CentreAt(travel, value()),
                         thumbAcrossEnd - thumbAcrossStart - 5, 1),
                   colors.color(QPalette::ButtonText));

  if (hasFocus())
    DrawFocusFrame(painter, rect(), colors, QPalette::Window);
}

void TTrackBar::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || press_ != TPress::None || maximum() == minimum())
    return;
  pressed_ = true;
  setFocus(Qt::MouseFocusReason);
  ShowBubble();
  pressPoint_ = pointer_ = event->position().toPoint();
  pointerMoved_ = false;
  const int direction = DirectionToward(pressPoint_);
  if (direction == 0) {
    press_ = TPress::Thumb;
    const QRect thumb = ThumbRect();
    thumbGrabOffset_ =
        AlongAxis(pressPoint_) - (orientation() == Qt::Horizontal ? thumb.left() : thumb.top());
  } else {
    press_ = TPress::Track;
    clickDirection_ = direction;
    holdStepped_ = false;
    holdTimer_.start(HoldInterval, Qt::PreciseTimer, this);
  }
}

void TTrackBar::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (press_ == TPress::None)
    return;
  pointer_ = event->position().toPoint();
  if ((pointer_ - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
    pointerMoved_ = true;
  if (press_ == TPress::Thumb) {
    const int target = PositionAtThumbStart(AlongAxis(pointer_) - thumbGrabOffset_);
    UserMoveBy(target - value());
  }
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || press_ == TPress::None)
    return;
  const TPress ended = press_;
  const bool clicked = ended == TPress::Track && !holdStepped_ && !pointerMoved_;
  EndPress();
  if (ended == TPress::Thumb) {
    // Letting go of the thumb is reported even though the position stays: whoever follows the
    // slider learns that the drag is over.
    DispatchEvent(OnChange, this);
  } else if (clicked) {
    UserMoveBy(clickDirection_ * pageStep());
  }
  FinishPress();
}

void TTrackBar::timerEvent(QTimerEvent* event) {
  if (event->timerId() == bubbleTimer_.timerId()) {
    HideBubble();
    return;
  }
  if (event->timerId() != holdTimer_.timerId()) {
    QSlider::timerEvent(event);
    return;
  }
  holdStepped_ = true;
  UserMoveBy(DirectionToward(pointer_) * singleStep());
}

void TTrackBar::EndPress() {
  press_ = TPress::None;
  holdTimer_.stop();
}

void TTrackBar::FinishPress() {
  if (!pressed_)
    return;
  pressed_ = false;
  if (ValueBubble() != nullptr)
    bubbleTimer_.start(BubbleDelay, this);
  DispatchEvent(OnEndPress, this);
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

void TTrackBar::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kTrackBarProperties, *this, name, value))
    TControl::SetProperty(name, value);
}
