#pragma once

#include <QAccessibleWidget>

class TCheckBox;

// What assistive technology sees of a TCheckBox: a check box with its state, whose Toggle (and
// Press) action is a click by the user: the box flips and raises OnClick, exactly once. The
// toolkit's own interface would flip the box without a click, so the program would never learn
// of the change.
class TCheckBoxAccessible : public QAccessibleWidget {
 public:
  explicit TCheckBoxAccessible(TCheckBox* checkBox);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  TCheckBox* CheckBox() const;
};

// Makes queryAccessibleInterface hand out TCheckBoxAccessible for every TCheckBox.
void InstallCheckBoxAccessibility();
