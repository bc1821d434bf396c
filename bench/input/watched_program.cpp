/*
 * Starts a program in an X session, finds its window and measures when and how often it draws.
 * launch() fills the WatchedProgram that the other functions take: the pid and log for failures,
 * the window's place for aiming, the damage object for counting. All waiting for drawing goes
 * through pump(), which empties the X event queue; waitQuiet() repeats it in short steps until
 * drawing has stopped, and settle() puts a fixed delay in front of that. Screen positions are only
 * as fresh as the last locate(), so a window that moves has to be located again before input is
 * aimed at it.
 */
#include "input/watched_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "common/child_process.h"
#include "common/process_sampling.h"
#include "common/x_measuring.h"

using namespace bench;

namespace {

// How long a window has to stay undrawn and the program asleep before it counts as quiet.
constexpr double kQuietMs = 8;

std::optional<pid_t> windowPid(const XInput& x, Window window) {
  return bench::windowPid(x.display, window, x.netWmPid);
}

}  // namespace

WatchedProgram launch(XInput& x, const std::string& path, bool instructions, int timeoutSeconds) {
  WatchedProgram program;
  const ChildProcess child = startChild(
      instructions ? callgrindCommand(path, program.callgrind) : std::vector<std::string>{path},
      ConnectionNumber(x.display));
  program.pid = child.pid;
  program.logFd = child.logFd;

  // The window manager lists the window once it manages it.
  const double deadline = nowMs() + timeoutSeconds * 1e3;
  while (program.window == 0) {
    for (Window window : clientList(x)) {
      XWindowAttributes attributes{};
      // A window without a known pid gives an empty optional, which never equals a pid.
      if (windowPid(x, window) == program.pid &&
          XGetWindowAttributes(x.display, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        program.window = window;
        program.width = static_cast<unsigned>(attributes.width);
        program.height = static_cast<unsigned>(attributes.height);
      }
    }
    // This waitpid() has already reaped the child, so the exit goes through die() and not
    // failProgram(), which would signal a pid that is no longer ours.
    if (waitpid(program.pid, nullptr, WNOHANG) == program.pid)
      die(path + " ended before its window showed:\n" + readAll(program.logFd));
    if (nowMs() > deadline) {
      std::string seen;
      for (Window window : clientList(x)) {
        seen += ' ';
        seen += std::to_string(window);
        seen += " of pid ";
        seen += std::to_string(windowPid(x, window).value_or(0));
      }
      failProgram(program, path + " (pid " + std::to_string(program.pid) +
                               ") showed no window; the window manager lists" + seen);
    }
    if (program.window == 0)
      usleep(20000);
  }
  // Raw rectangles report each drawing as it happens, with no need to subtract the damage between
  // events.
  program.damage = XDamageCreate(x.display, program.window, XDamageReportRawRectangles);
  XSync(x.display, False);
  settle(x, program, instructions ? 3000 : 500);
  // Where the window is, once it has settled: a program may move its window after the window
  // manager has placed and framed it (larkspur-eq keeps its window's frame a pixel above the
  // screen's bottom edge, which it can do only once it knows the frame), and every click, drag
  // and cover is aimed at the place read here.
  locate(x, program);
  return program;
}

void end(XInput& x, WatchedProgram& program) {
  // The damage object goes while its window still exists: the server frees it along with the
  // window, and destroying it after that would be an X error.
  XDamageDestroy(x.display, program.damage);
  XSync(x.display, False);
  stopChild(program.pid, 5000);
  close(program.logFd);
  removeCallgrindFiles(program.callgrind);
}

void failProgram(WatchedProgram& program, const std::string& what) {
  killAndReap(program.pid);
  die(what + "\n" + readAll(program.logFd));
}

void locate(XInput& x, WatchedProgram& program) {
  Window unused = 0;
  XTranslateCoordinates(x.display, program.window, x.root, 0, 0, &program.rootX, &program.rootY,
                        &unused);
}

void checkPlace(XInput& x, WatchedProgram& program) {
  // locate() overwrites the stored place, so the aimed one is copied first.
  const int aimedX = program.rootX, aimedY = program.rootY;
  locate(x, program);
  if (program.rootX != aimedX || program.rootY != aimedY)
    failProgram(program, "the window moved while measured, from " + std::to_string(aimedX) + "," +
                             std::to_string(aimedY) + " to " + std::to_string(program.rootX) + "," +
                             std::to_string(program.rootY));
}

void placeApart(XInput& x, WatchedProgram& first, WatchedProgram& second, int timeoutSeconds) {
  constexpr int kFrameRoom = 40;  // a title bar and borders, with room to spare
  const int screenHeight = DisplayHeight(x.display, DefaultScreen(x.display));
  const int height = static_cast<int>(second.height);
  const bool lowerHalf = first.rootY > screenHeight / 2;
  // On a screen 1080 high with both windows 414 high, a first window at y 40 sends the second to
  // 1080 - 414 - 10 = 656, and 40 + 414 + 40 = 494 fits above that. A first window at y 600 is in
  // the lower half, so the second goes to 40.
  const int targetY = lowerHalf ? kFrameRoom : screenHeight - height - kFrameRoom / 4;
  const bool apart = lowerHalf
                         ? targetY + height + kFrameRoom <= first.rootY
                         : first.rootY + static_cast<int>(first.height) + kFrameRoom <= targetY;
  if (!apart)
    failProgram(second, "the screen is too small for both windows apart");
  XMoveWindow(x.display, second.window, first.rootX, targetY);
  XSync(x.display, False);
  // The window manager carries out the move in its own time, so the position is polled until its y
  // matches exactly.
  const double deadline = nowMs() + timeoutSeconds * 1e3;
  for (;;) {
    locate(x, second);
    if (second.rootY == targetY || nowMs() > deadline)
      break;
    usleep(20000);
  }
  if (second.rootY != targetY)
    failProgram(second, "the window manager did not move the window apart from the other");
  settle(x, second, 200);
}

void pump(XInput& x, WatchedProgram& program, Drawn& drawn, double until) {
  pollfd xfd{ConnectionNumber(x.display), POLLIN, 0};
  for (;;) {
    // The queue is emptied before poll(), which sees only the socket and not events Xlib has
    // already read. Events of other types or windows are dropped here.
    while (XPending(x.display) > 0) {
      XEvent event;
      XNextEvent(x.display, &event);
      if (event.type != x.damageEventBase + XDamageNotify)
        continue;
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (damage.drawable != program.window)
        continue;
      // The time is when the event is read here, not a server timestamp.
      if (!drawn.firstMs)
        drawn.firstMs = nowMs();
      ++drawn.notifies;
    }
    const double left = until - nowMs();
    if (left <= 0)
      return;
    // At least 1 ms, since a remainder such as 0.4 would truncate to 0 and spin; the return can
    // therefore come slightly after `until`.
    poll(&xfd, 1, std::max(1, static_cast<int>(left)));
  }
}

Drawn waitQuiet(XInput& x, WatchedProgram& program, bool expectDrawing, double timeoutMs) {
  Drawn drawn;
  const double start = nowMs();
  // No count equals -1, so the first pass always starts the quiet period afresh.
  int seen = -1;
  double since = start;
  for (;;) {
    pump(x, program, drawn, nowMs() + 1);
    const double now = nowMs();
    if (drawn.notifies != seen) {
      seen = drawn.notifies;
      since = now;
    }
    const bool ready = !expectDrawing || drawn.firstMs.has_value();
    // Both are needed: a program can pause its drawing while it still computes, or sleep between
    // two frames.
    if (ready && now - since >= kQuietMs && mainThreadAsleep(program.pid))
      return drawn;
    // Running out of time is fatal only if awaited drawing never came; a program that keeps
    // drawing, such as an animation, just returns its count so far.
    if (now - start > timeoutMs) {
      if (!ready)
        failProgram(program, "the program drew nothing within " +
                                 std::to_string(static_cast<int>(timeoutMs)) + " ms of an input");
      return drawn;
    }
    if (waitpid(program.pid, nullptr, WNOHANG) == program.pid)
      die("the program ended while measured:\n" + readAll(program.logFd));
  }
}

void settle(XInput& x, WatchedProgram& program, double ms) {
  Drawn drawn;
  pump(x, program, drawn, nowMs() + ms);
  waitQuiet(x, program, false);
}

void moveTo(XInput& x, const WatchedProgram& program, int cx, int cy) {
  movePointer(x, program.rootX + cx, program.rootY + cy);
}

void click(XInput& x, WatchedProgram& program, int cx, int cy) {
  moveTo(x, program, cx, cy);
  button(x, true);
  button(x, false);
  settle(x, program, 100);
}
