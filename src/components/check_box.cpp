#include "components/check_box.h"

#include "components/event_dispatch.h"
#include "components/property_table.h"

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
