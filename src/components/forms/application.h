#pragma once

#include <concepts>
#include <exception>
#include <functional>

#include "components/forms/form.h"
#include "components/foundation/component.h"

// Handler for failures that escape event handlers, in place of the error display.
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception_ptr& failure)>;

// The program's application object: it owns the forms made through it, runs the message loop,
// shows the failures that escape the program's handlers and ends the program when its main form
// closes. The toolkit must be connected first (TToolkitConnection).
class TApplication : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TApplication";
  std::string_view ClassName() const override { return ClassNameOf; }

  // Throws Exception when the toolkit is not connected.
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Makes a form owned by the application: Reference refers to it before its description is
  // read and OnCreate raised. The first form made becomes the main form. A failure is handed
  // to HandleException, with Reference empty afterwards and no form made; a failure that
  // HandleException lets through leaves CreateForm.
  template <std::derived_from<TForm> T>
  void CreateForm(T*& Reference);

  // Shows the main form and runs the message loop until the terminate flag is set; returns at
  // once when there is no main form. When the main form's system window cannot be made, it
  // beeps, says so in a box and returns. A failure while the form is readied for the loop goes
  // to HandleException, and Run returns afterwards. A failure that HandleException let through,
  // here or in the loop, leaves Run once the loop has ended.
  void Run();

  TForm* MainForm() const { return mainForm_; }
  bool Terminated() const { return terminated_; }
  // Sets the terminate flag and ends the message loop, and every modal loop running inside it.
  void Terminate();

  // If set, receives the failures that would otherwise go to ShowException.
  TExceptionEvent OnException;

  // A failure that ended a handler or the making of a form: to OnException if set, otherwise
  // to ShowException. Rethrows when the program must end.
  void HandleException(const std::exception_ptr& failure);

  // The general error display: the failure's message and address and the question whether to
  // end the program, Yes being the default. Yes rethrows the failure; No, Escape or a box that
  // cannot be shown return, and whoever caught the failure goes on with nothing undone. A
  // failure raised while the box is up is not shown again: it is rethrown, and it is the one
  // that ends the program, whatever the answer.
  void ShowException(const std::exception_ptr& failure);

  // From the event dispatch, deep inside the toolkit: never throws. A failure that
  // HandleException lets through is kept, the loop ended, and Run rethrows it.
  void HandleEventFailure(std::exception_ptr failure) noexcept;

 private:
  // The first form made; its close ends the program.
  void SetMainForm(TForm* form);

  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;  // inside Run's message loop
  bool showingException_ = false;
  // The failure that ends the program, on its way out of the toolkit's loops.
  std::exception_ptr escaped_;
};

// The one application object while it exists.
extern TApplication* Application;

// The text of the box shown when the main form's system window cannot be made.
inline constexpr std::string_view MainWindowErrorText =
    "MainWindow not initialized. Program aborted.";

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
    SetMainForm(form);
}
