#pragma once

#include <QPushButton>

#include "components/foundation/control.h"

// A push button; a click by mouse or keyboard raises OnClick. Space and Enter press a focused
// button, as desktop users expect. The focused button shows the layer's focus rectangle
// (FocusFrameColor) whenever it has the focus, as the other controls do.
class TButton : public TWidgetControl<QPushButton> {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TButton";
  std::string_view ClassName() const override { return ClassNameOf; }

  TButton(TComponent* AOwner, TWinControl* AParent);

  TNotifyEvent OnClick;

  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }

  // Clicks the button as the user does: OnClick is raised through the event dispatch.
  void Click() { click(); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void UserClicked();
};
