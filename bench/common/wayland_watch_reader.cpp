/*
 * Runs wayland-watch as a child and turns its tab-separated lines into counts of inputs and
 * commits and the times of the first ones. WaylandWatch owns the child, the pipe and the text not
 * yet ended by a newline; WatchTally only sees single lines and can be fed without a child. take()
 * drains the pipe, then hands over the counts and resets them, so two calls bracket a phase. What
 * is known of the windows' surfaces outlives take().
 */
#include "common/wayland_watch_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "common/x_measuring.h"

namespace bench {

namespace {

// The messages the watch is asked to tell, and nothing else: each line costs it a write.
constexpr const char* kMessages =
    "wl_keyboard.key,wl_pointer.motion,wl_surface.commit,xdg_wm_base.get_xdg_surface,"
    "xdg_surface.get_toplevel";

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream stream(line);
  std::string field;
  while (std::getline(stream, field, '\t'))
    out.push_back(field);
  return out;
}

// "xdg_surface#12" -> "12"
std::string objectId(const std::string& field) {
  const size_t hash = field.find('#');
  return hash == std::string::npos ? field : field.substr(hash + 1);
}

}  // namespace

WaylandWatch::WaylandWatch(const std::string& watchPath, const std::string& socketName, int closeFd)
    : socketName_(socketName) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0)
    die("cannot make a pipe for wayland-watch");
  child_ = startChild({watchPath, "--socket", socketName, "--messages", kMessages}, closeFd, {},
                      output[1]);
  // With the tool's copy of the write end closed, a read returns 0 once the watch has ended, which
  // the loop below relies on to report it.
  close(output[1]);
  lines_ = output[0];
  // "ready" once the socket listens.
  const double deadline = nowMs() + 10000;
  // The word may arrive in pieces, so the search runs over all the text gathered so far.
  while (partial_.find("ready\n") == std::string::npos) {
    pollfd ready{lines_, POLLIN, 0};
    char buffer[256];
    if (poll(&ready, 1, 100) > 0) {
      const ssize_t n = ::read(lines_, buffer, sizeof buffer);
      if (n <= 0)
        die("wayland-watch ended before it listened:\n" + readAll(child_.logFd));
      partial_.append(buffer, static_cast<size_t>(n));
    }
    if (nowMs() > deadline)
      die("wayland-watch did not listen within 10 s:\n" + readAll(child_.logFd));
  }
  // Whatever came after "ready\n" (6 characters) stays for read().
  partial_.erase(0, partial_.find("ready\n") + 6);
  // Only now, as read() loops until the pipe has nothing more and would otherwise block there.
  fcntl(lines_, F_SETFL, O_NONBLOCK);
}

WaylandWatch::~WaylandWatch() {
  stopChild(child_.pid, 2000);
  close(lines_);
  close(child_.logFd);
}

void WaylandWatch::read() {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(lines_, buffer, sizeof buffer);
    if (n <= 0)
      break;
    partial_.append(buffer, static_cast<size_t>(n));
  }
  size_t end = 0;
  // An unfinished last line stays in partial_ until a later read brings its end.
  while ((end = partial_.find('\n')) != std::string::npos) {
    tally_.handle(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
}

WaylandWatch::Told WaylandWatch::take() {
  read();
  return tally_.take();
}

WatchTally::Told WatchTally::take() {
  Told taken = told_;
  // Only the counts are reset: a window's creation is told once, so the surface maps must stay.
  told_ = {};
  return taken;
}

void WatchTally::handle(const std::string& line) {
  const std::vector<std::string> f = fields(line);
  if (f.size() < 5)
    return;  // a connection's start or end
  // Seconds to milliseconds: "2.000800" becomes 2000.8.
  const double ms = std::strtod(f[0].c_str(), nullptr) * 1e3;
  const int connection = std::atoi(f[1].c_str());
  const std::string& direction = f[2];
  const std::string object = f[3];
  const std::string& message = f[4];
  const std::string interface = object.substr(0, object.find('#'));
  if (direction == "request" && interface == "xdg_wm_base" && message == "get_xdg_surface" &&
      f.size() >= 7) {
    // Object numbers repeat between connections, so the connection is part of the key.
    surfaceOfXdg_[{connection, objectId(f[5])}] = objectId(f[6]);
  } else if (direction == "request" && interface == "xdg_surface" && message == "get_toplevel") {
    const auto surface = surfaceOfXdg_.find({connection, objectId(object)});
    // The first toplevel of a connection stays its window; later ones, such as dialogs, do not
    // replace it.
    if (surface != surfaceOfXdg_.end() && windowSurface_.count(connection) == 0)
      windowSurface_[connection] = surface->second;
  } else if (direction == "event" &&
             ((interface == "wl_keyboard" && message == "key" && f.size() >= 9 && f[8] == "1") ||
              (interface == "wl_pointer" && message == "motion"))) {
    ++told_.inputs;
    if (!told_.firstInputMs)
      told_.firstInputMs = ms;
  } else if (direction == "request" && interface == "wl_surface" && message == "commit") {
    // Set by a commit of any surface on any connection, not just the window's.
    told_.lastCommitMs = ms;
    const auto window = windowSurface_.find(connection);
    if (window != windowSurface_.end() && window->second == objectId(object)) {
      ++told_.windowCommits;
      // Only a commit after an input counts as its answer: commits at 1500 and 2000.8 ms around a
      // press at 2000 ms give 2000.8, a latency of 0.8 ms.
      if (told_.firstInputMs && !told_.firstCommitMs)
        told_.firstCommitMs = ms;
    } else {
      ++told_.otherCommits;
    }
  }
}

}  // namespace bench
