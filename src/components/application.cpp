/*
 * Runs the message loop around the main form and routes failures that escape handlers.
 * HandleEventFailure must not throw through the toolkit. What HandleException throws there waits
 * in escaped_ until Run rethrows it after the loop.
 */
#include "components/application.h"

#include <QApplication>
#include <utility>

#include "components/failure_text.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (QCoreApplication::instance() == nullptr)
    toolkit_ = std::make_unique<QApplication>(argc, argv);
  Application = this;
}

TApplication::~TApplication() {
  // The forms go first, while the toolkit that their widgets need is still there.
  DestroyComponents();
  mainForm_ = nullptr;
  if (Application == this)
    Application = nullptr;
}

void TApplication::Run() {
  if (mainForm_ == nullptr)
    return;
  mainForm_->show();
  // The toolkit forgets an exit requested before its loop starts, so the flag is what keeps an
  // earlier Terminate in force.
  if (!terminated_)
    QApplication::exec();
  if (escaped_)
    std::rethrow_exception(std::exchange(escaped_, nullptr));
}

void TApplication::Terminate() {
  terminated_ = true;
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
  ReportToConsole(failure);
}

void TApplication::HandleEventFailure(std::exception_ptr failure) noexcept {
  try {
    HandleException(failure);
  } catch (...) {
    // The first failure wins; one that escapes while the loop is still winding down is dropped.
    if (!escaped_)
      escaped_ = std::current_exception();
    Terminate();
  }
}
