#pragma once

#include <QCheckBox>

#include "components/control.h"

// A two-state box. A click by the user flips it and then raises OnClick, with the new state
// already in Checked; setting Checked from the program raises no OnClick.
//
// OnStateChange follows the state itself: it is raised after every change, the user's (after
// OnClick, through the event dispatch) and the program's (directly, so that a failure reaches
// the caller). It is the program's own event, not one that window descriptions bind.
class TCheckBox : public TWidgetControl<QCheckBox> {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TCheckBox";
  std::string_view ClassName() const override { return ClassNameOf; }

  TCheckBox(TComponent* AOwner, TWinControl* AParent);

  TNotifyEvent OnClick;
  TNotifyEvent OnStateChange;

  bool Checked() const { return isChecked(); }
  void SetChecked(bool value);
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  void UserClicked();
};
