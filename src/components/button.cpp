/*
 * Connects a button to the program's events and properties: a toolkit click reaches OnClick
 * through DispatchEvent, and a property set by name is looked up in the table here before the name
 * is passed to TControl.
 */
#include "components/button.h"

#include "components/event_dispatch.h"
#include "components/property_table.h"

namespace {

constexpr TProperty<TButton> kButtonProperties[] = {
    CaptionProperty<TButton>(),
    {"OnClick",
     [](TButton& button, const TPropertyValue& value) { button.OnClick = value.AsEvent(); }},
};

}  // namespace

TButton::TButton(TComponent* AOwner, TWinControl* AParent)
    : TWidgetControl(AOwner, AParent, 80, 30) {
  connect(this, &QAbstractButton::clicked, this, &TButton::UserClicked);
}

void TButton::UserClicked() {
  DispatchEvent(OnClick, this);
}

void TButton::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kButtonProperties, *this, name, value))
    TControl::SetProperty(name, value);
}
