/*
 * Wraps a QMenu it owns and turns each chosen entry into an event raised from a later turn of the
 * event loop. The menu is the context of both the connection and the timer, so a handler still
 * waiting is dropped when the menu is destroyed.
 */
#include "components/controls/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "components/foundation/event_dispatch.h"

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), menu_(std::make_unique<QMenu>()) {}

// Defined here, where QMenu is a complete type, as unique_ptr needs to delete it.
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Clear() {
  menu_->clear();
}

void TPopupMenu::Add(const QString& caption, TNotifyEvent onClick) {
  QAction* action = menu_->addAction(caption);
  // The timer gets its own copy of onClick, so a handler that calls Clear(), deleting the action
  // and this connection, does not destroy itself while running.
  QObject::connect(action, &QAction::triggered, menu_.get(), [this, onClick = std::move(onClick)] {
    // The entries may be rebuilt by the handler: it runs once the menu is done
    // with the action.
    QTimer::singleShot(0, menu_.get(), [this, onClick] { DispatchEvent(onClick, this); });
  });
}

void TPopupMenu::AddSeparator() {
  menu_->addSeparator();
}

void TPopupMenu::Popup(const TContextPopupPlace& place) {
  const QList<QAction*> actions = menu_->actions();
  menu_->popup(QPoint(place.ScreenX, place.ScreenY));
  if (place.FromKeyboard && !actions.isEmpty())
    menu_->setActiveAction(actions.constFirst());
}

bool TPopupMenu::Visible() const {
  return menu_->isVisible();
}
