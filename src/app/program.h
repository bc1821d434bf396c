#pragma once

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "app/fatal_report.h"
#include "app/startup.h"
#include "components/forms/application.h"
#include "components/toolkit/toolkit.h"
#include "runtime/national_settings.h"

// The program from its first step to its exit code, with the class of its main form and the
// reference to it as parameters, so that tests can run it with forms of their own:
//   1. floating-point arithmetic set up (SetUpFloatingPoint);
//   2. the decimal separator of number text read from the user's locale; the main form's
//      OnCreate may set another one, which then wins;
//   3. the toolkit connected, handed the program's name and nothing else, and told the
//      program's desktop entry (DesktopEntry);
//   4. the application object, and through it the main form (Reference);
//   5. the message loop, until the main form closes;
//   6. the application object destroyed, with the form and its components;
//   7. the toolkit torn down, or, where its teardown can hang for good (on Wayland, see
//      TToolkitConnection::TeardownCanHang), the process ended at once (EndProcess): the window
//      is gone by then, every file the program wrote is complete, and it keeps no state between
//      runs, so nothing of the user's waits on the rest.
// The classes of the form's description must have been registered before (the window's unit
// does so when the program is loaded).
//
// A failure that escapes all of it, because it came before the application object existed or
// because the user chose to end the program in the general error display, is shown in the
// fatal report; the main form stays on the screen until that box is closed, and no handler
// runs afterwards. The exit code is 0 at every end.
// The name of the desktop entry that the package installs (packaging/).
inline constexpr std::string_view DesktopEntry = "org.larkspur.EqualizerEditor";

template <std::derived_from<TForm> T>
int RunProgram(std::string_view programName, T*& Reference) {
  const TToolkitEndGuard exitCodeGuard;
  // Declared before the application object, so that it goes after it.
  std::optional<TToolkitConnection> toolkit;
  std::unique_ptr<TApplication> application;
  try {
    SetUpFloatingPoint();
    // Before the toolkit, while the process still has a single thread (see there).
    ReadNationalSettings();
    toolkit.emplace(programName);
    SetDesktopEntry(DesktopEntry);
    application = std::make_unique<TApplication>(nullptr);
    application->CreateForm(Reference);
    application->Run();
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    try {
      if (!toolkit)
        toolkit.emplace(programName);
      ShowFatalReport(failure);
    } catch (...) {
      // Without the toolkit there is no way to tell the user; the program ends all the same.
    }
  }
  application.reset();
  if (toolkit && toolkit->TeardownCanHang())
    EndProcess();
  return 0;
}
