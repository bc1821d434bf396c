/*
 * Registers, once per process, a factory that gives forms an accessible interface with the window
 * role.
 */
#include "components/accessibility/form_accessible.h"

#include <QAccessibleWidget>

#include "components/forms/form.h"

namespace {

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
  // The toolkit asks again with the name of each base class, so a class derived from TForm matches
  // once TForm's turn comes.
  if (className != QLatin1StringView(TForm::staticMetaObject.className()))
    return nullptr;
  auto* form = qobject_cast<TForm*>(object);
  // A top-level widget's accessible name is its window title.
  return form != nullptr ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallFormAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&FormAccessibleFactory);
    return true;
  }();
  (void)installed;
}
