#pragma once

#include <string_view>

// The first steps of the program, before any window exists.

// Floating-point arithmetic as the program relies on it: rounding to nearest, every
// floating-point exception masked and no exception flag raised. An invalid operation, a
// division by zero or an overflow then yields NaN or an infinity and never stops the program;
// reading a negative or infinite factor from an equalizer file depends on it.
void SetUpFloatingPoint();

// The program talks to the user through its window and message boxes only, never on standard
// output or standard error: from here on the toolkit's own messages (warnings about its
// environment and the like) are dropped, unless the user asks for them by giving the toolkit
// rules for its messages (QT_LOGGING_RULES, set and not empty, "*.warning=true" say): those that
// the rules let through are then written to standard error as the toolkit writes them. A fatal one
// (no display to connect to, above all) would end the process with an abort; instead the program
// ends with exit code 0 and one line on standard error, "<program name>: <why>", since no window
// can tell it; without a Wayland compositor the line names the one that was asked for. name is the
// path the program was started by.
void QuietToolkitMessages(std::string_view name);

// While one lives, the toolkit ending the process on its own (it calls exit(1) or _exit(1) when
// the connection to its X display or Wayland compositor breaks) still ends it with exit code 0,
// with one line on standard error that says why. The program's own ends, which return from main,
// are not touched.
class TToolkitEndGuard {
 public:
  TToolkitEndGuard();
  ~TToolkitEndGuard();
  TToolkitEndGuard(const TToolkitEndGuard&) = delete;
  TToolkitEndGuard& operator=(const TToolkitEndGuard&) = delete;
};

// Ends the process at once with exit code 0, past the toolkit's teardown and every exit handler:
// the last step of a program whose toolkit cannot be torn down safely (TToolkitConnection::
// TeardownCanHang), once its forms are gone and nothing the user has depends on the process.
// Standard output and standard error are flushed first, and a build with the leak checker runs
// its check first, as it would at a normal exit.
[[noreturn]] void EndProcess();
