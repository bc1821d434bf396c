#include "components/button.h"

#include "components/event_dispatch.h"
#include "components/property_value.h"

TButton::TButton(TComponent* AOwner, TWinControl* AParent)
    : QPushButton(AParent != nullptr ? &AParent->Widget() : nullptr),
      TControl(AOwner, AParent, *this, 80, 30) {
  connect(this, &QAbstractButton::clicked, this, &TButton::UserClicked);
}

void TButton::UserClicked() {
  DispatchEvent(OnClick, this);
}

void TButton::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Caption") {
    SetCaption(QString::fromStdString(value.AsString()));
  } else if (name == "OnClick") {
    OnClick = value.AsEvent();
  } else {
    TControl::SetProperty(name, value);
  }
}
