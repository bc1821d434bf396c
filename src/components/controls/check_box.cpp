#include "components/controls/check_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include "components/controls/focus_frame.h"

#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"

namespace {

constexpr TProperty<TCheckBox> kCheckBoxProperties[] = {
    CaptionProperty<TCheckBox>(),
    Property<&TCheckBox::SetChecked>("Checked"),
    {"OnClick", [](TCheckBox& box, const TPropertyValue& value) { box.OnClick = value.AsEvent(); }},
};

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner, TWinControl* AParent)
    : TWidgetControl(AOwner, AParent, 130, 20) {
  // clicked is emitted for the user's clicks and key presses only, after the state flipped;
  // setChecked() from the program does not emit it.
  connect(this, &QAbstractButton::clicked, this, &TCheckBox::UserClicked);
}

void TCheckBox::paintEvent(QPaintEvent* /*event*/) {
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  const QPalette& colors = palette();
  // The style's places, so that what is drawn is where the style takes clicks.
  const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);

  // The box: the text colour around the field colour, so that its edge stands out from the
  // window and from the field alike.
  painter.fillRect(indicator, colors.color(QPalette::WindowText));
  const QRect field = indicator.adjusted(1, 1, -1, -1);
  painter.fillRect(field, isDown() ? colors.color(QPalette::Button) : colors.color(QPalette::Base));
  if (isChecked()) {
    const QRectF f = field.adjusted(2, 2, -2, -2);
    QPainterPath mark;
    mark.moveTo(f.left(), f.top() + f.height() * 0.55);
    mark.lineTo(f.left() + f.width() * 0.4, f.bottom());
    mark.lineTo(f.right(), f.top());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.color(isDown() ? QPalette::ButtonText : QPalette::Text), 2.0,
                        Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(mark);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }

  QRect around = indicator;
  if (!text().isEmpty()) {
    const QRect label = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    style()->drawItemText(&painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          colors, isEnabled(), text(), QPalette::WindowText);
    const QRect used = style()->itemTextRect(fontMetrics(), label, Qt::AlignLeft | Qt::AlignVCenter,
                                             isEnabled(), text());
    around = around.united(used);
  }
  if (hasFocus())
    DrawFocusFrame(painter, around.adjusted(-2, -2, 2, 2).intersected(rect()), colors,
                   QPalette::Window);
}

void TCheckBox::SetChecked(bool value) {
  if (value == isChecked())
    return;
  setChecked(value);
  if (!Loading() && OnStateChange)
    OnStateChange(this);
}

void TCheckBox::UserClicked() {
  DispatchEvent(OnClick, this);
  DispatchEvent(OnStateChange, this);
}

void TCheckBox::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kCheckBoxProperties, *this, name, value))
    TControl::SetProperty(name, value);
}
