#include "components/dialogs/modal_keys.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <QGuiApplication>
#include <QWindow>

namespace {

// Sees each of the window system's events before the toolkit handles it. A key event names the
// window that had the keyboard; for a blocked window it is named the dialog that blocks it, so
// that the toolkit's own handling (the shortcuts first, then the focus widget) takes place
// there.
class TBlockedKeysHandler : public QWindowSystemEventHandler {
 public:
  bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
    if (event->type == QWindowSystemInterfacePrivate::Key) {
      auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
      QWindow* blocking = nullptr;
      if (QWindow* window = key->window.data();
          window != nullptr && QGuiApplicationPrivate::instance() != nullptr &&
          QGuiApplicationPrivate::instance()->isWindowBlocked(window, &blocking) &&
          blocking != nullptr && blocking->isVisible()) {
        key->window = blocking;
      }
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }
};

}  // namespace

void SendBlockedKeysToTheirModal() {
  static TBlockedKeysHandler handler;
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
}
