#include "components/controls/group_box.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "components/controls/focus_frame.h"
#include "components/foundation/property_table.h"

namespace {

constexpr TProperty<TGroupBox> kGroupBoxProperties[] = {
    CaptionProperty<TGroupBox>(),
};

}  // namespace

TGroupBox::TGroupBox(TComponent* AOwner, TWinControl* AParent)
    : TWidgetControl(AOwner, AParent, 185, 105) {}

void TGroupBox::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kGroupBoxProperties, *this, name, value))
    TWinControl::SetProperty(name, value);
}

void TGroupBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect frame =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
  option.subControls &= ~QStyle::SC_GroupBoxFrame;
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
  painter.setPen(OutlineColor(palette(), QPalette::Window));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
}
