#pragma once

// What the benchmarks that watch a program from outside, through the X server, share: the clock,
// the children's environment and their log, the process that owns a window, and the statistics
// of the runs.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace x_measuring {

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

// The whole of a child's log, kept in a temporary file.
inline std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

// The children's environment: ours, but always on the X server, whatever QT_QPA_PLATFORM says.
inline std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0)
      env.emplace_back(*entry);
  }
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  return env;
}

inline double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which the given share of the values lie (nearest rank).
inline double quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t last = values.size() - 1;
  return values[static_cast<size_t>(share * static_cast<double>(last) + 0.5)];
}

}  // namespace x_measuring
