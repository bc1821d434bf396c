#include "components/controls/group_box.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "components/controls/device_pixels.h"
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

const TGroupBox::TPlaces& TGroupBox::Places() {
  if (places_.valid && places_.size == size() && places_.caption == title())
    return places_;
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  // The frame runs along the box's edges, the caption inside it under its top line, as the window
  // was designed. Not the style's frame: Fusion gave the whole box up to Qt 6.7 and, from 6.8,
  // the common style's frame, whose top line runs below the caption.
  places_.frame = rect();
  places_.captionArea =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
  if (isCheckable()) {
    places_.captionArea |=
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
  }
  places_.size = size();
  places_.caption = title();
  places_.valid = true;
  return places_;
}

void TGroupBox::changeEvent(QEvent* event) {
  // The caption's place depends on the font and the style too.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    places_.valid = false;
  QGroupBox::changeEvent(event);
}

void TGroupBox::paintEvent(QPaintEvent* event) {
  QStylePainter painter(this);
  const TPlaces& places = Places();
  if (event->region().intersects(places.captionArea)) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Takes the frame out of what the style draws, leaving it to Edges below.
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }
  TDevicePixels(painter).Edges(painter, places.frame, OutlineColor(palette(), QPalette::Window));
}
