#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/child_process.h"

namespace bench {

// One program's conversation with the compositor, as wayland-watch (tools/wayland_watch.cpp)
// tells it: the watch stands between the program and the compositor on a socket of its own, and
// writes a line for each message it passes on, stamped with the monotonic clock when the message
// reached it. A tool that measures a program starts a watch for it, starts the program on the
// watch's socket, and reads here what the program was sent and what it committed:
//   - an input event: a key press (wl_keyboard.key, pressed) or a pointer motion
//     (wl_pointer.motion) sent to the program;
//   - a commit (wl_surface.commit) of the window's surface (the surface of its xdg_toplevel) or
//     of any other surface.
// The compositor sees the program as the watch's process: sway's criteria name the window by the
// watch's PID.
class WaylandWatch {
 public:
  // Starts `watchPath` on a socket `socketName` in XDG_RUNTIME_DIR, as the children's user
  // (setChildUser), and waits until it listens. `closeFd` as for startChild().
  WaylandWatch(const std::string& watchPath, const std::string& socketName, int closeFd);
  ~WaylandWatch();
  WaylandWatch(const WaylandWatch&) = delete;
  WaylandWatch& operator=(const WaylandWatch&) = delete;

  pid_t pid() const { return child_.pid; }
  // The setting that points a program at the watch.
  std::string displaySetting() const { return "WAYLAND_DISPLAY=" + socketName_; }

  // What the watch told since the last take(): the moment (nowMs()'s clock) of the first input
  // event, of the first commit of the window's surface after that event, the number of input
  // events, of the window's commits and of other surfaces' commits.
  struct Told {
    std::optional<double> firstInputMs, firstCommitMs;
    long inputs = 0, windowCommits = 0, otherCommits = 0;
    std::optional<double> lastCommitMs;  // of any surface
  };
  // Reads what has arrived (without waiting) and adds it to what is kept.
  void read();
  const Told& told() const { return told_; }
  Told take();

 private:
  void handle(const std::string& line);

  ChildProcess child_;
  std::string socketName_;
  int lines_ = -1;  // the read end of the watch's standard output
  std::string partial_;
  // The window's surface: xdg_surface -> wl_surface, xdg_toplevel's wl_surface, per connection.
  std::map<std::pair<int, std::string>, std::string> surfaceOfXdg_;
  std::map<int, std::string> windowSurface_;
  Told told_;
};

}  // namespace bench
