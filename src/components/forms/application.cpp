#include "components/forms/application.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <utility>

#include "components/dialogs/dialog_owner.h"
#include "components/dialogs/message_box.h"
#include "components/foundation/event_dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/failure_text.h"

TApplication* Application = nullptr;

namespace {

// Watches the main form and ends the program when it closes. Nothing can refuse a form's close,
// so a close event that reaches the form is the end of it. The watcher is the form's child and
// goes with it.
class TMainFormCloseWatcher : public QObject {
 public:
  TMainFormCloseWatcher(QWidget& form, TApplication& application)
      : QObject(&form), application_(application) {
    form.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Close)
      application_.Terminate();
    return false;  // the form closes as always
  }

 private:
  TApplication& application_;
};

}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  if (QApplication::instance() == nullptr)
    throw Exception("The application object needs the toolkit to be connected first");
  // The program ends when its main form closes (TForm), not when the toolkit sees no window
  // left: a message box shown after the main form has gone must not end it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  Application = this;
  SetEventFailureHandler([](std::exception_ptr failure) noexcept {
    Application->HandleEventFailure(std::move(failure));
  });
}

TApplication::~TApplication() {
  // The forms go first, while the toolkit that their widgets need is still there.
  DestroyComponents();
  mainForm_ = nullptr;
  SetDialogOwner(nullptr);
  if (Application == this) {
    SetEventFailureHandler(nullptr);
    Application = nullptr;
  }
}

void TApplication::SetMainForm(TForm* form) {
  mainForm_ = form;
  SetDialogOwner(form);
  new TMainFormCloseWatcher(*form, *this);
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) {
    try {
      // The main window's icon stands for the whole program, message boxes included.
      if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(mainForm_->windowIcon());
      if (mainForm_->HandleNeeded()) {
        mainForm_->show();
      } else {
        MessageBox({.Text = std::string(MainWindowErrorText),
                    .Caption = "Error",
                    .Type = mtError,
                    .Buttons = {mbOK},
                    .DefaultButton = mbOK,
                    .Beep = TTone{.Frequency = 1000, .Duration = 200}});
        Terminate();
      }
    } catch (...) {
      HandleException(std::current_exception());
      Terminate();
    }
  }
  if (mainForm_ != nullptr && !terminated_) {
    const QScopedValueRollback running(running_, true);
    QApplication::exec();
  }
  terminated_ = true;
  if (escaped_)
    std::rethrow_exception(std::exchange(escaped_, nullptr));
}

void TApplication::Terminate() {
  terminated_ = true;
  // Only a running loop may be told to end: told while none runs, the toolkit would refuse to
  // run any loop afterwards, the fatal report's box among them.
  if (running_)
    QCoreApplication::exit(0);
}

void TApplication::HandleException(const std::exception_ptr& failure) {
  if (OnException) {
    OnException(this, failure);
  } else {
    ShowException(failure);
  }
}

void TApplication::ShowException(const std::exception_ptr& failure) {
  if (showingException_) {
    // Raised while the box is up, by a message that its own loop dispatched: this failure is
    // not shown again but ends the program.
    std::rethrow_exception(failure);
  }
  TModalResult answer = mrNone;
  {
    const QScopedValueRollback showing(showingException_, true);
    answer = MessageBox({.Text = CriticalErrorText(DescribeFailure(failure)),
                         .Caption = "Critical Error",
                         .Type = mtError,
                         .Buttons = {mbYes, mbNo},
                         .DefaultButton = mbYes});
  }
  if (escaped_)
    std::rethrow_exception(escaped_);
  if (answer == mrYes)
    std::rethrow_exception(failure);
}

void TApplication::HandleEventFailure(std::exception_ptr failure) noexcept {
  try {
    HandleException(failure);
  } catch (...) {
    if (!escaped_)
      escaped_ = std::current_exception();
    Terminate();
  }
}
