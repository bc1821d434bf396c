/*
 * Joins a toolkit label to the layer's control and routes its caption to it, leaving other
 * properties to the base class.
 */
#include "components/label.h"

#include "components/property_value.h"

TLabel::TLabel(TComponent* AOwner, TWinControl* AParent)
    : QLabel(AParent != nullptr ? &AParent->Widget() : nullptr),
      TControl(AOwner, AParent, *this, 65, 20) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Markup in a caption, such as "<b>", shows literally instead of being interpreted.
  setTextFormat(Qt::PlainText);
}

void TLabel::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Caption") {
    SetCaption(QString::fromStdString(value.AsString()));
  } else {
    TControl::SetProperty(name, value);
  }
}
