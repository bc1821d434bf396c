#include "components/group_box.h"

#include "components/property_value.h"

TGroupBox::TGroupBox(TComponent* AOwner, TWinControl* AParent)
    : QGroupBox(AParent != nullptr ? &AParent->Widget() : nullptr),
      TWinControl(AOwner, AParent, *this, 185, 105) {}

void TGroupBox::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Caption") {
    SetCaption(QString::fromStdString(value.AsString()));
  } else {
    TWinControl::SetProperty(name, value);
  }
}
