#include "components/dialogs/dialog_owner.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Guarded: the main window may go before a last box (the fatal report) shows.
QPointer<QWidget> owner;

// A click on a window that a modal dialog blocks makes a compositor such as sway focus and raise
// that window, which takes no input: the user would face a frozen window with the dialog hidden
// under it. Whenever the owner gets the focus while its modal dialog shows, the dialog is raised
// and asks for the focus back. Lives as the dialog's child, watching its current owner.
class TKeepAboveOwner : public QObject {
 public:
  explicit TKeepAboveOwner(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {}

  // The owner's native window: it hears of the focus from the window system even while the
  // toolkit keeps it from being the active window.
  void Watch(QWindow* window) {
    if (watched_ == window)
      return;
    if (watched_ != nullptr)
      watched_->removeEventFilter(this);
    watched_ = window;
    if (window != nullptr)
      window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == watched_ && event->type() == QEvent::FocusIn && dialog_.isVisible() &&
        dialog_.isModal()) {
      // After the toolkit's own handling of the activation, which asks the compositor to
      // activate the owner: the last request wins.
      QTimer::singleShot(0, &dialog_, [dialog = &dialog_] {
        if (dialog->isVisible()) {
          dialog->raise();
          dialog->activateWindow();
        }
      });
    }
    return false;
  }

 private:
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
