#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>

#include "components/component.h"
#include "components/form.h"

class QApplication;

// Handler for failures that escape event handlers, in place of the error display.
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception_ptr& failure)>;

// The program's application object: it connects to the toolkit, owns the forms made through
// it, runs the message loop and handles the failures that escape the program's handlers.
class TApplication : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TApplication";
  std::string_view ClassName() const override { return ClassNameOf; }

  // Connects to the toolkit unless the process already is (as under a test runner).
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Makes a form owned by the application: Reference refers to it before its description is
  // read and OnCreate raised. The first form made becomes the main form. A failure is handed
  // to HandleException, with Reference empty afterwards and no form made.
  template <std::derived_from<TForm> T>
  void CreateForm(T*& Reference);

  // Shows the main form and runs the message loop until it ends; returns at once when there
  // is no main form. A failure that HandleException let through during the loop is rethrown
  // here, once the loop has ended.
  void Run();

  TForm* MainForm() const { return mainForm_; }
  bool Terminated() const { return terminated_; }
  // Ends the message loop, and every modal loop running inside it.
  void Terminate();

  // If set, receives the failures that would otherwise go to ShowException.
  TExceptionEvent OnException;

  // A failure that ended a handler or the making of a form: to OnException if set, otherwise
  // to ShowException. Rethrows when they decide that the program must end.
  void HandleException(const std::exception_ptr& failure);
  // Shows a failure to the user.
  void ShowException(const std::exception_ptr& failure);

  // From the event dispatch, deep inside the toolkit: never throws. A failure that
  // HandleException lets through is kept, the loop ended, and Run rethrows it.
  void HandleEventFailure(std::exception_ptr failure) noexcept;

 private:
  std::unique_ptr<QApplication> toolkit_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::exception_ptr escaped_;
};

// The one application object while it exists.
extern TApplication* Application;

template <std::derived_from<TForm> T>
void TApplication::CreateForm(T*& Reference) {
  T* form = nullptr;
  try {
    form = new T(this);
    Reference = form;
    form->InitForm();
  } catch (...) {
    Reference = nullptr;
    delete form;
    HandleException(std::current_exception());
    return;
  }
  if (mainForm_ == nullptr)
    mainForm_ = form;
}
