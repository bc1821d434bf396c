#include "components/accessibility/check_box_accessible.h"

#include <QMetaObject>

#include "components/controls/check_box.h"

namespace {

QAccessibleInterface* CheckBoxAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1StringView(TCheckBox::staticMetaObject.className()))
    return nullptr;
  auto* checkBox = qobject_cast<TCheckBox*>(object);
  return checkBox != nullptr ? new TCheckBoxAccessible(checkBox) : nullptr;
}

// A caption without its mnemonic markers: "&&" is a literal "&".
QString WithoutMnemonic(QString caption) {
  const QChar placeholder(0xFFFF);
  caption.replace(QStringLiteral("&&"), placeholder);
  caption.remove(u'&');
  caption.replace(placeholder, u'&');
  return caption;
}

}  // namespace

TCheckBoxAccessible::TCheckBoxAccessible(TCheckBox* checkBox)
    : QAccessibleWidget(checkBox, QAccessible::CheckBox) {}

TCheckBox* TCheckBoxAccessible::CheckBox() const {
  return static_cast<TCheckBox*>(widget());
}

QString TCheckBoxAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? WithoutMnemonic(CheckBox()->text()) : name;
  }
  return QAccessibleWidget::text(t);
}

QAccessible::State TCheckBoxAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.checkable = true;
  state.checked = CheckBox()->isChecked();
  state.pressed = CheckBox()->isDown();
  return state;
}

QStringList TCheckBoxAccessible::actionNames() const {
  return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
}

void TCheckBoxAccessible::doAction(const QString& actionName) {
  if (actionName != toggleAction() && actionName != pressAction()) {
    QAccessibleWidget::doAction(actionName);
    return;
  }
  if (!widget()->isEnabled())
    return;
  // The click runs after the assistive tool's request has been answered, as a click by the
  // mouse would: a handler that brings up a box must not hold the tool's call open. Each
  // request is one click; one that comes after the box is gone does nothing.
  TCheckBox* box = CheckBox();
  QMetaObject::invokeMethod(
      box, [box] { box->click(); }, Qt::QueuedConnection);
}

QStringList TCheckBoxAccessible::keyBindingsForAction(const QString& actionName) const {
  if (actionName == toggleAction())
    return {QStringLiteral("Space")};
  return QAccessibleWidget::keyBindingsForAction(actionName);
}

void InstallCheckBoxAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&CheckBoxAccessibleFactory);
    return true;
  }();
  (void)installed;
}
