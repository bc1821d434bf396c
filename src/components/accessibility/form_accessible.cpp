#include "components/accessibility/form_accessible.h"

#include <QAccessibleWidget>

#include "components/forms/form.h"

namespace {

// A form as a frame, named by its caption. The toolkit names a window by its title up to Qt
// 6.10; Qt 6.11 asks the window system's window for it instead, and a form that has none yet (not
// shown, or already hidden) is named "" there. The caption is the name on every version.
class TFormAccessible : public QAccessibleWidget {
 public:
  explicit TFormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
      return QAccessibleWidget::text(t);
    return widget()->windowTitle();
  }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1StringView(TForm::staticMetaObject.className()))
    return nullptr;
  auto* form = qobject_cast<TForm*>(object);
  return form != nullptr ? new TFormAccessible(form) : nullptr;
}

}  // namespace

void InstallFormAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&FormAccessibleFactory);
    return true;
  }();
  (void)installed;
}
