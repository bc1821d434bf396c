#include "components/controls/button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "components/controls/focus_frame.h"

#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"

namespace {

constexpr TProperty<TButton> kButtonProperties[] = {
    CaptionProperty<TButton>(),
    {"OnClick",
     [](TButton& button, const TPropertyValue& value) { button.OnClick = value.AsEvent(); }},
};

}  // namespace

TButton::TButton(TComponent* AOwner, TWinControl* AParent)
    : TWidgetControl(AOwner, AParent, 80, 30) {
  connect(this, &QAbstractButton::clicked, this, &TButton::UserClicked);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QPushButton::keyPressEvent(event);  // Space, and everything else, as the toolkit does
    return;
  }
  event->accept();
  // Holding Enter down presses the button once, as holding Space does.
  if (!event->isAutoRepeat())
    click();
}

void TButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style would show the focus only after a Tab, and in a colour of its own; the layer's
  // rectangle takes its place.
  option.state &= ~QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_PushButton, option);
  // The style's edge is a shade of the window colour, hardly seen under a dark or high-contrast
  // palette; the button's outline is drawn over it in a colour that stands out.
  painter.setPen(OutlineColor(palette(), QPalette::Window));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (hasFocus())
    DrawFocusFrame(painter, rect().adjusted(3, 3, -3, -3), palette(), QPalette::Button);
}

void TButton::UserClicked() {
  DispatchEvent(OnClick, this);
}

void TButton::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kButtonProperties, *this, name, value))
    TControl::SetProperty(name, value);
}
