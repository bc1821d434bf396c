#include "components/check_box.h"

#include "components/event_dispatch.h"
#include "components/property_value.h"

TCheckBox::TCheckBox(TComponent* AOwner, TWinControl* AParent)
    : QCheckBox(AParent != nullptr ? &AParent->Widget() : nullptr),
      TControl(AOwner, AParent, *this, 130, 20) {
  // clicked is emitted for the user's clicks and key presses only, after the state flipped;
  // setChecked() from the program does not emit it.
  connect(this, &QAbstractButton::clicked, this, &TCheckBox::UserClicked);
}

void TCheckBox::UserClicked() {
  DispatchEvent(OnClick, this);
}

void TCheckBox::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Caption") {
    SetCaption(QString::fromStdString(value.AsString()));
  } else if (name == "Checked") {
    SetChecked(value.AsBoolean());
  } else if (name == "OnClick") {
    OnClick = value.AsEvent();
  } else {
    TControl::SetProperty(name, value);
  }
}
