/*
 * Sets up a plain-text label and applies its listed properties, handing names that are not listed
 * to TControl.
 */
#include "components/controls/label.h"

#include "components/foundation/property_table.h"

namespace {

constexpr TProperty<TLabel> kLabelProperties[] = {
    CaptionProperty<TLabel>(),
};

}  // namespace

TLabel::TLabel(TComponent* AOwner, TWinControl* AParent) : TWidgetControl(AOwner, AParent, 65, 20) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Otherwise QLabel would guess the format and could render a caption containing tags as rich
  // text.
  setTextFormat(Qt::PlainText);
}

void TLabel::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kLabelProperties, *this, name, value))
    TControl::SetProperty(name, value);
}
