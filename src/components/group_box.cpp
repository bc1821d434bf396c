/*
 * Sets up a group box with its default size and takes its properties from a table first, then from
 * the base class.
 */
#include "components/group_box.h"

#include "components/property_table.h"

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
