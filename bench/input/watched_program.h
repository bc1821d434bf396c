#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "common/callgrind.h"
#include "common/x_input.h"

// A program that the input benchmark drives in its X session, its top-level window watched for
// what the program draws (DAMAGE). Every failure ends the tool, with the program's log.

struct WatchedProgram {
  pid_t pid = 0;
  int logFd = -1;
  Window window = 0;
  int rootX = 0, rootY = 0;  // the window's client area on the screen
  unsigned width = 0, height = 0;
  Damage damage = 0;
  bench::CallgrindRun callgrind;  // with instructions counted
};

// Starts the program (under callgrind if `instructions`), waits up to `timeoutSeconds` for the
// window manager to list its window, and waits until it has settled.
WatchedProgram launch(bench::XInput& x, const std::string& path, bool instructions,
                      int timeoutSeconds);
// Ends the program and removes what it left.
void end(bench::XInput& x, WatchedProgram& program);
// Kills the program and ends the tool, showing `what` and the program's log.
[[noreturn]] void failProgram(WatchedProgram& program, const std::string& what);

// Moves the second program's window to the top or the bottom of the screen, wherever the first's
// is not, so that the inputs, the focus clicks and the covers of one do not touch the other
// (title bars included); fails where the screen is too small or the window manager does not move
// it within `timeoutSeconds`.
void placeApart(bench::XInput& x, WatchedProgram& first, WatchedProgram& second,
                int timeoutSeconds);
// Reads the window's client area on the screen into `program`.
void locate(bench::XInput& x, WatchedProgram& program);
// Fails when the window is no longer where the inputs are aimed.
void checkPlace(bench::XInput& x, WatchedProgram& program);

// DAMAGE notifies of the program's window: the time of the first and how many.
struct Drawn {
  std::optional<double> firstMs;
  int notifies = 0;
};
// Reads what has arrived into `drawn`; returns when `until` (nowMs()) has passed.
void pump(bench::XInput& x, WatchedProgram& program, Drawn& drawn, double until);
// Waits until the window has been drawn (if `expectDrawing`) and then nothing more is drawn for
// a few milliseconds while the program sleeps. Returns what was drawn meanwhile.
Drawn waitQuiet(bench::XInput& x, WatchedProgram& program, bool expectDrawing,
                double timeoutMs = 5000);
// Lets `ms` pass, then waits until the program is quiet.
void settle(bench::XInput& x, WatchedProgram& program, double ms);

// The pointer to a point of the window's client area.
void moveTo(bench::XInput& x, const WatchedProgram& program, int cx, int cy);
// A click of the primary button at a point of the window, and the program settled after it.
void click(bench::XInput& x, WatchedProgram& program, int cx, int cy);
