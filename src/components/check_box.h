#pragma once

#include <QCheckBox>

#include "components/control.h"

// A two-state box. A click by the user flips it and then raises OnClick, with the new state
// already in Checked; setting Checked from the program only changes what the box shows.
class TCheckBox : public QCheckBox, public TControl {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TCheckBox";
  std::string_view ClassName() const override { return ClassNameOf; }

  TCheckBox(TComponent* AOwner, TWinControl* AParent);

  TNotifyEvent OnClick;

  bool Checked() const { return isChecked(); }
  void SetChecked(bool value) { setChecked(value); }
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  void UserClicked();
};
