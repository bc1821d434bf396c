#pragma once

// What the benchmarks that watch a program from outside, through the X server, share: the clock,
// what to do with the X server's errors, and the process that owns a window.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <optional>

namespace bench {

inline double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Windows vanish while we look at them (an earlier run's, a child's helper windows); such errors
// are expected and must not end the tool.
inline int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The process that says it owns the window (_NET_WM_PID), if it says.
inline std::optional<pid_t> windowPid(Display* display, Window window, Atom netWmPid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<pid_t> pid;
  if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr)
    XFree(data);
  return pid;
}

}  // namespace bench
