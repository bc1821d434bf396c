#include "components/dialogs/dialog_owner.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Guarded: the main window may go before a last box (the fatal report) shows.
QPointer<QWidget> owner;

// A click on a window that a modal dialog blocks makes a compositor such as sway focus and raise
// that window, which takes no input: the user would face a frozen window with the dialog hidden
// under it. Whenever the owner becomes the focus window while its modal dialog shows, the dialog
// is raised and asks for the focus back. Lives as the dialog's child, watching its current owner.
//
// The request must follow the toolkit's own at once. On Wayland the toolkit answers every change
// of the focus object by asking the compositor to activate the focus window, with a token that is
// valid only while that window has the keyboard. Asked in the same breath, the dialog's token is
// valid as well and its activation comes last, so it wins. Asked a moment later, the compositor
// may already have given the keyboard to the dialog as it mapped, which voids the dialog's token
// while the toolkit's request for the owner still stands and takes the keyboard back.
class TKeepAboveOwner : public QObject {
 public:
  explicit TKeepAboveOwner(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
    // Connected after the toolkit's own handler (made when the application started), so it runs
    // after it.
    connect(qApp, &QGuiApplication::focusObjectChanged, this, [this] { OnFocusObjectChanged(); });
  }

  void Watch(QWindow* window) { watched_ = window; }

 private:
  void OnFocusObjectChanged() {
    if (watched_ == nullptr || QGuiApplication::focusWindow() != watched_ || !dialog_.isVisible() ||
        !dialog_.isModal())
      return;
    dialog_.raise();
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
  if (QWindow* handle = dialog.windowHandle())
    handle->setTransientParent(parent);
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
