#include "components/dialogs/dialog_owner.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "components/dialogs/gnome_shell.h"
#include "components/dialogs/modal_keys.h"
#include "components/dialogs/wayland_activation.h"

namespace {

// Guarded: the main window may go before a last box (the fatal report) shows.
QPointer<QWidget> owner;

// A click on a window that a modal dialog blocks makes the window manager or compositor focus and
// raise that window, which takes no input: the user would face a frozen window with the dialog
// hidden under it. Whenever the owner becomes the focus window while its modal dialog shows, the
// dialog is raised and gets the focus back. Lives as the dialog's child, watching its current
// owner.
//
// On Wayland a client cannot raise a window and may only ask for the keyboard, with a token that
// the compositor checks (wayland_activation.h). Up to Qt 6.4, QWaylandIntegration's constructor
// connects QGuiApplication::focusObjectChanged to a request to activate the focus window, with a
// token that mutter refuses after a click (qtwayland dropped it in 6.5: "Client: Stop requesting
// activation on every focus object change"). The program's request names the serial with which
// the compositor gave the owner the keyboard, valid while the owner has it, so it is granted; on
// Qt 6.4 it follows the toolkit's and comes last, from 6.5 on it is the only one. A compositor
// that activates a window also raises it (mutter, KWin); sway 1.7 only moves the keyboard, and at
// its default settings sway grants nothing: the keys that then reach the owner are the dialog's
// all the same (modal_keys.h).
class TKeepAboveOwner : public QObject {
 public:
  explicit TKeepAboveOwner(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
    // Connected after QWaylandIntegration's handler of Qt 6.4 and before (made as the application
    // started), so it runs after it.
    connect(qApp, &QGuiApplication::focusObjectChanged, this, [this] { OnFocusObjectChanged(); });
  }

  void Watch(QWindow* window) { watched_ = window; }

 private:
  void OnFocusObjectChanged() {
    if (watched_ == nullptr || QGuiApplication::focusWindow() != watched_ || !dialog_.isVisible() ||
        !dialog_.isModal())
      return;
    dialog_.raise();
    const QWindow* handle = dialog_.windowHandle();
    if (handle == nullptr || !HandKeyboardOver(*watched_, *handle))
      dialog_.activateWindow();
  }

  QWidget& dialog_;
  QPointer<QWindow> watched_;
};

}  // namespace

void SetDialogOwner(QWidget* window) {
  owner = window;
}

QWidget* DialogOwner() {
  return owner.data();
}

void MakeTransientFor(QWidget& dialog, const QWidget* owner) {
  const QWidget* window = owner != nullptr ? owner->window() : nullptr;
  QWindow* parent = window != nullptr && window != &dialog && window->isVisible()
                        ? window->windowHandle()
                        : nullptr;
  // The tie is the native window's, so the dialog needs one before it shows; the toolkit tells
  // the window system when it maps the dialog (WM_TRANSIENT_FOR on X11, set_parent on Wayland).
  dialog.winId();
  PrepareKeyboardHandover();
  SendBlockedKeysToTheirModal();
  if (QWindow* handle = dialog.windowHandle()) {
    handle->setTransientParent(parent);
    // GNOME centres and attaches it on the window once told that it is modal (gnome_shell.h).
    ShowAsModalDialog(*handle);
  }
  // Made once per dialog (the file dialog is kept and shown again). A class without its own
  // meta-object, so found by its C++ type.
  TKeepAboveOwner* keeper = nullptr;
  for (QObject* child : dialog.children()) {
    if ((keeper = dynamic_cast<TKeepAboveOwner*>(child)) != nullptr)
      break;
  }
  if (keeper == nullptr)
    keeper = new TKeepAboveOwner(dialog);
  keeper->Watch(parent);
}
