#include "components/controls/group_box.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "components/controls/focus_frame.h"
#include "components/foundation/property_table.h"

namespace {

constexpr TProperty<TGroupBox> kGroupBoxProperties[] = {
    CaptionProperty<TGroupBox>(),
};

// Draws the lines around `frame` (the box's own coordinates) at the painter's scale.
void DrawFrameLines(QPainter& painter, const QRect& frame, const QColor& color) {
  // The lines are a whole number of device pixels thick, on whole device pixels, and at least one
  // of the window's pixels thick. A line one device pixel thin shows where the toolkit draws at
  // the screen's own scale, but a compositor that shows a picture drawn at twice the size at 1.5
  // times blurs it to half its contrast, or drops it.
  const QTransform toDevice = painter.deviceTransform();
  const QTransform toLogical = toDevice.inverted();
  const int thickness = std::max(1, static_cast<int>(std::ceil(toDevice.m11() - 0.01)));
  const QRectF outer = toDevice.mapRect(QRectF(frame));
  const int left = qRound(outer.left());
  const int top = qRound(outer.top());
  const int right = qRound(outer.right());
  const int bottom = qRound(outer.bottom());
  const QRect strips[] = {
      QRect(QPoint(left, top), QPoint(right - 1, top + thickness - 1)),
      QRect(QPoint(left, bottom - thickness), QPoint(right - 1, bottom - 1)),
      QRect(QPoint(left, top), QPoint(left + thickness - 1, bottom - 1)),
      QRect(QPoint(right - thickness, top), QPoint(right - 1, bottom - 1)),
  };
  for (const QRect& strip : strips)
    painter.fillRect(toLogical.mapRect(QRectF(strip)), color);
}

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
  places_.frame =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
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
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }
  DrawFrameLines(painter, places.frame, OutlineColor(palette(), QPalette::Window));
}
