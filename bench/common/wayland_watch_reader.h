#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/child_process.h"

namespace bench {

// One program's conversation with the compositor, as wayland-watch tells it.

// What a watch's lines tell, line by line:
//   - an input event: a key press (wl_keyboard.key, pressed) or a pointer motion
//     (wl_pointer.motion) sent to the program;
//   - a commit (wl_surface.commit) of the window's surface (the surface of the connection's first
//     xdg_toplevel) or of any other surface.
class WatchTally {
 public:
  // What the lines told since the last take(): the moment (the watch's monotonic clock, in ms)
  // of the first input event, of the first commit of the window's surface after that event, of
  // the last commit of any surface, and the number of input events, of the window's commits and
  // of other surfaces' commits.
  struct Told {
    std::optional<double> firstInputMs, firstCommitMs, lastCommitMs;
    long inputs = 0, windowCommits = 0, otherCommits = 0;
  };

  // One line of the watch: TIME CONNECTION DIRECTION INTERFACE#ID MESSAGE ARGUMENT..., by tabs.
  void handle(const std::string& line);
  const Told& told() const { return told_; }
  Told take();

 private:
  // xdg_surface -> its wl_surface, and the window's wl_surface, per connection.
  std::map<std::pair<int, std::string>, std::string> surfaceOfXdg_;
  std::map<int, std::string> windowSurface_;
  Told told_;
};

// A watch for one program: wayland-watch (tools/wayland_watch.cpp) stands between the program
// and the compositor on a socket of its own, and writes a line for each message it passes on,
// stamped with the monotonic clock when the message reached it. A tool that measures a program
// starts a watch for it, starts the program on the watch's socket, and reads here what the
// program was sent and what it committed. The compositor sees the program as the watch's
// process: sway's criteria name the window by the watch's PID.
class WaylandWatch {
 public:
  using Told = WatchTally::Told;

  // Starts `watchPath` on a socket `socketName` in XDG_RUNTIME_DIR, as the children's user
  // (setChildUser), and waits until it listens. `closeFd` as for startChild().
  WaylandWatch(const std::string& watchPath, const std::string& socketName, int closeFd);
  ~WaylandWatch();
  WaylandWatch(const WaylandWatch&) = delete;
  WaylandWatch& operator=(const WaylandWatch&) = delete;

  pid_t pid() const { return child_.pid; }
  // The setting that points a program at the watch.
  std::string displaySetting() const { return "WAYLAND_DISPLAY=" + socketName_; }

  // Reads what has arrived (without waiting) and adds it to what is kept.
  void read();
  const Told& told() const { return tally_.told(); }
  Told take();

 private:
  ChildProcess child_;
  std::string socketName_;
  int lines_ = -1;  // the read end of the watch's standard output
  std::string partial_;
  WatchTally tally_;
};

}  // namespace bench
