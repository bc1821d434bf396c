#include "components/accessibility/atspi_events.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

#include "components/controls/track_bar.h"

namespace {

// The name under which the bridge keeps its connection to the accessibility bus, and the
// object paths it gives every accessible object but the application (its unique id, in
// decimal).
constexpr QLatin1StringView kBridgeConnection("a11y");
constexpr QLatin1StringView kObjectPathPrefix("/org/a11y/atspi/accessible/");

QAccessible::UpdateHandler toolkitHandler = nullptr;

QDBusConnection BridgeConnection() {
  return QDBusConnection(QString(kBridgeConnection));
}

// An AT-SPI PropertyChange event for the description, as the accessibility bus defines it:
// (property, 0, 0, new value, no further properties).
bool SendDescriptionChange(QAccessibleInterface& accessible) {
  const QDBusConnection bus = BridgeConnection();
  if (!bus.isConnected() || accessible.role() == QAccessible::Application)
    return false;
  QDBusMessage change = QDBusMessage::createSignal(
      kObjectPathPrefix + QString::number(QAccessible::uniqueId(&accessible)),
      QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  change.setArguments({QStringLiteral("accessible-description"), 0, 0,
                       QVariant::fromValue(QDBusVariant(accessible.text(QAccessible::Description))),
                       QVariant::fromValue(QVariantMap())});
  return bus.send(change);
}

// A slider whose description carries its value text: its description changes with its value.
bool SaysValueInDescription(const QAccessibleEvent& event) {
  const auto* trackBar = qobject_cast<const TTrackBar*>(event.object());
  return trackBar != nullptr && !trackBar->accessibleDescription().isEmpty() &&
         BridgeConnection().isConnected();
}

// The toolkit tells of a window's activation twice: as the window system's event, which the
// bridge turns into "window activated" or "deactivated", and as a change of the window's active
// state, which the bridge turns into the same events once more. The second also comes when a
// popup menu opens over the window, which stays active all along (a window counts as active
// while its popup is up): the bridge then sends "window activated" in the middle of the menu, and
// a screen reader announces the window as if the menu had closed at once. The state change is
// left out; the window system's event says all there is.
bool EchoesActivation(QAccessibleEvent& event) {
  if (event.type() != QAccessible::StateChanged)
    return false;
  // What the bridge makes of the event: a change of the checked state wins over the rest.
  const QAccessible::State changed =
      static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
  if (!changed.active || changed.checked)
    return false;
  QAccessibleInterface* accessible = event.accessibleInterface();
  return accessible != nullptr && accessible->role() == QAccessible::Window &&
         BridgeConnection().isConnected();
}

// Hands the event to whoever took it before this repair: the toolkit's bridge.
void PassOn(QAccessibleEvent* event) {
  const QAccessible::UpdateHandler repair = QAccessible::installUpdateHandler(toolkitHandler);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(repair);
}

// When a popup menu closes, the keyboard focus is back on the widget that had it before, but
// the toolkit tells nobody: the widget never lost the focus in the toolkit's eyes. A screen
// reader still has the menu's entry as the focus and says nothing, or announces the whole window
// once the window system reports it active again. The bridge is told of the focus instead.
void TellFocusAfterMenu() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || QApplication::activePopupWidget() != nullptr)
    return;
  QAccessibleEvent back(focus, QAccessible::Focus);
  PassOn(&back);
}

void RepairEvent(QAccessibleEvent* event) {
  if (QAccessible::isActive() && event->type() == QAccessible::PopupMenuEnd &&
      BridgeConnection().isConnected()) {
    PassOn(event);
    TellFocusAfterMenu();
    return;
  }
  if (QAccessible::isActive()) {
    if (event->type() == QAccessible::DescriptionChanged) {
      QAccessibleInterface* accessible = event->accessibleInterface();
      if (accessible != nullptr && accessible->isValid() && SendDescriptionChange(*accessible))
        return;
    } else if (event->type() == QAccessible::ValueChanged && SaysValueInDescription(*event)) {
      return;
    } else if (EchoesActivation(*event)) {
      return;
    }
  }
  PassOn(event);
}

}  // namespace

void InstallAtSpiEventRepair() {
  static const bool installed = [] {
    toolkitHandler = QAccessible::installUpdateHandler(&RepairEvent);
    return true;
  }();
  (void)installed;
}
