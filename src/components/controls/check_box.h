#pragma once

#include <QCheckBox>

#include "components/foundation/control.h"

// A two-state box. A click by the user flips it and then raises OnClick, with the new state
// already in Checked; setting Checked from the program raises no OnClick. Every way the user has
// to change the box is such a click: the mouse, Space, and an assistive tool's Toggle or Press
// (TCheckBoxAccessible).
//
// OnStateChange follows the state itself: it is raised after every change, the user's (after
// OnClick, through the event dispatch) and the program's (directly, so that a failure reaches
// the caller). It is the program's own event, not one that window descriptions bind.
//
// The box is drawn from the palette's roles only (box and check mark in the text colours, the
// focus rectangle as FocusFrameColor), so that it stays visible under dark and high-contrast
// palettes, and shows the focus whenever it has it.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UserClicked();
};
