// Measures how quickly a Qt program gets its window onto the screen, from outside the process, so
// the programs measured need no timing hook of their own.
//
// For each run it starts the program and watches the X server:
//   - at the MapNotify of a top-level window whose _NET_WM_PID is the child's it takes the wall
//     time since the start and the CPU time (user + system, all threads) used so far;
//   - then it collects what the program draws (the DAMAGE extension, on the root window, which
//     reports the drawing into every top-level window) until every pixel of that window has been
//     drawn: the first complete frame, what the user actually waits for. There it takes the wall
//     time, the CPU time and the peak resident set (VmHWM),
// then kills it. The programs run in turn (program, baseline, bare, program, ...) so that drift in
// the machine's load spreads evenly over all three, and the medians are compared.
//
// It needs an X server without a window manager: a manager reparents top-levels into frames, and
// the MapNotify on the root would then be the frame's. scripts/bench-startup sets this up.
//
// With --wayland the programs run natively on a sway session (scripts/bench-startup --wayland)
// and the tool listens to sway's IPC window events instead: a Wayland window is mapped by its
// first buffer, which holds the whole window, so the "new" event of a window whose process is
// the child's marks both the map and the first complete frame, and CPU and peak memory are taken
// there.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/command_line.h"
#include "common/process_sampling.h"
#include "common/statistics.h"
#include "common/sway_ipc.h"
#include "common/x_measuring.h"

namespace {

using namespace bench;

struct Sample {
  double mapMs;       // exec to MapNotify
  double cpuMs;       // user + system CPU time at that moment
  double frameMs;     // exec to the last pixel of the first complete frame
  double frameCpuMs;  // CPU time at that moment
  double hwmMiB;      // peak resident set at that moment
};

struct Subject {
  std::string label;
  std::string path;
  std::vector<Sample> samples;
};

struct Options {
  int runs = 15;
  int timeoutSeconds = 30;
  std::string program, baseline, bare;
  bool wayland = false;
  std::string user;  // on Wayland, the user the compositor runs as
};

bool redirectRefused = false;
int noteRedirectRefused(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess)
    redirectRefused = true;
  return 0;
}

// Only one client may redirect the root's substructure, and a window manager always does.
bool windowManagerRunning(Display* display) {
  redirectRefused = false;
  XSetErrorHandler(noteRedirectRefused);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  XSync(display, False);
  XSetErrorHandler(ignoreXError);
  return redirectRefused;
}

// What the X server tells about the window being measured.
struct Watch {
  Display* display;
  int damageEventBase;
};

Sample measureOnce(const Watch& watch, const Subject& subject, int timeoutSeconds) {
  Display* display = watch.display;
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  const Window root = DefaultRootWindow(display);

  const std::string& path = subject.path;
  XSync(display, True);  // drop events of earlier runs
  // The child's messages are kept aside and shown only if it fails.
  const ChildProcess child = startChild({path}, ConnectionNumber(display));
  const pid_t pid = child.pid;
  const int logFd = child.logFd;
  const double start = child.startedMs;

  Sample sample{};
  bool mapped = false;
  XRectangle window{};             // the mapped window, in root coordinates
  Region drawn = XCreateRegion();  // what of it has been drawn since the map
  const double deadline = start + timeoutSeconds * 1e3;
  pollfd xfd{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const double now = nowMs();
      if (!mapped && event.type == MapNotify && event.xmap.event == root) {
        if (windowPid(display, event.xmap.window, netWmPid) != pid)
          continue;
        const std::optional<double> cpu = processCpuMs(pid);
        XWindowAttributes attributes{};
        if (!cpu || XGetWindowAttributes(display, event.xmap.window, &attributes) == 0) {
          killAndReap(pid);
          die("cannot read the CPU time or the window of " + path);
        }
        mapped = true;
        sample.mapMs = now - start;
        sample.cpuMs = *cpu;
        window = {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
                  static_cast<unsigned short>(attributes.width),
                  static_cast<unsigned short>(attributes.height)};
      } else if (mapped && event.type == watch.damageEventBase + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XRectangle area = damage.area;  // relative to the root, the damaged drawable
        XUnionRectWithRegion(&area, drawn, drawn);
        if (XRectInRegion(drawn, window.x, window.y, window.width, window.height) != RectangleIn)
          continue;
        const std::optional<double> cpu = processCpuMs(pid);
        const long hwmKiB = statusKiB(pid, "VmHWM:");
        killAndReap(pid);
        close(logFd);
        XDestroyRegion(drawn);
        if (!cpu || hwmKiB < 0)
          die("cannot read the CPU time or memory of " + path);
        sample.frameMs = now - start;
        sample.frameCpuMs = *cpu;
        sample.hwmMiB = static_cast<double>(hwmKiB) / 1024.0;
        return sample;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      const std::string log = readAll(logFd);
      die(path + " ended before its window was " + (mapped ? "drawn" : "mapped") + " (" +
          describeStatus(status) + ")\n" + log);
    }
    if (nowMs() > deadline) {
      killAndReap(pid);
      die(path + (mapped ? " drew no complete frame" : " mapped no window") + " within " +
          std::to_string(timeoutSeconds) + " s\n" + readAll(logFd));
    }
    poll(&xfd, 1, 20);
  }
}

// The same on sway: the moment sway maps the child's window (its IPC's window event "new"),
// which is the moment it has the window's first buffer.
Sample measureOnceWayland(SwayIpc& events, const Subject& subject, int timeoutSeconds) {
  const std::string& path = subject.path;
  while (events.nextEvent(0)) {
    // events of earlier runs
  }
  const ChildProcess child = startChild({path}, events.fd());
  const double deadline = child.startedMs + timeoutSeconds * 1e3;
  for (;;) {
    const std::optional<std::string> event = events.nextEvent(20);
    const double now = nowMs();
    if (event && jsonHas(*event, "change", "new") && jsonNumber(*event, "pid") == child.pid) {
      const std::optional<double> cpu = processCpuMs(child.pid);
      const long hwmKiB = statusKiB(child.pid, "VmHWM:");
      killAndReap(child.pid);
      close(child.logFd);
      if (!cpu || hwmKiB < 0)
        die("cannot read the CPU time or memory of " + path);
      Sample sample{};
      sample.mapMs = sample.frameMs = now - child.startedMs;
      sample.cpuMs = sample.frameCpuMs = *cpu;
      sample.hwmMiB = static_cast<double>(hwmKiB) / 1024.0;
      return sample;
    }
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid)
      die(path + " ended before its window was mapped (" + describeStatus(status) + ")\n" +
          readAll(child.logFd));
    if (now > deadline) {
      killAndReap(child.pid);
      die(path + " mapped no window within " + std::to_string(timeoutSeconds) + " s\n" +
          readAll(child.logFd));
    }
  }
}

template <typename Field>
std::vector<double> column(const Subject& subject, Field field) {
  std::vector<double> values;
  for (const Sample& sample : subject.samples)
    values.push_back(sample.*field);
  return values;
}

struct Figure {
  const char* heading;
  double Sample::*field;
};

const Figure kFigures[] = {
    {"map ms", &Sample::mapMs},        {"CPU to map ms", &Sample::cpuMs},
    {"frame ms", &Sample::frameMs},    {"CPU to frame ms", &Sample::frameCpuMs},
    {"peak RSS MiB", &Sample::hwmMiB},
};

// On Wayland the map is the first frame: its columns and lines are left out there.
bool skipMap = false;

bool isMapFigure(const Figure& figure) {
  return figure.field == &Sample::mapMs || figure.field == &Sample::cpuMs;
}

// Each figure as its median and, in brackets, the middle half of the runs.
void printTable(const std::vector<Subject>& subjects) {
  std::printf("%-14s", "");
  for (const Figure& figure : kFigures) {
    if (!(skipMap && isMapFigure(figure)))
      std::printf(" %23s", figure.heading);
  }
  std::printf("\n");
  for (const Subject& subject : subjects) {
    std::printf("%-14s", subject.label.c_str());
    for (const Figure& figure : kFigures) {
      if (skipMap && isMapFigure(figure))
        continue;
      const std::vector<double> values = column(subject, figure.field);
      char text[64];
      std::snprintf(text, sizeof text, "%.1f [%.1f..%.1f]", median(values), quantile(values, 0.25),
                    quantile(values, 0.75));
      std::printf(" %23s", text);
    }
    std::printf("\n");
  }
}

// A ratio of medians, and in brackets the middle half of the ratios of the runs taken side by
// side (run i of one against run i of the other, which ran next to each other), which shows how
// far the machine's noise moves it.
struct Comparison {
  double ratio, low, high;
};

Comparison compare(const Subject& subject, const Subject& reference, double Sample::*field) {
  const std::vector<double> a = column(subject, field);
  const std::vector<double> b = column(reference, field);
  std::vector<double> paired;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    paired.push_back(a[i] / b[i]);
  return {median(a) / median(b), quantile(paired, 0.25), quantile(paired, 0.75)};
}

void printComparison(const Subject& subject, const Subject& reference, bool withTarget) {
  const Comparison map = compare(subject, reference, &Sample::mapMs);
  const Comparison cpu = compare(subject, reference, &Sample::cpuMs);
  const Comparison frame = compare(subject, reference, &Sample::frameMs);
  const Comparison frameCpu = compare(subject, reference, &Sample::frameCpuMs);
  const double rssDelta =
      median(column(subject, &Sample::hwmMiB)) - median(column(reference, &Sample::hwmMiB));
  std::printf("%s / %s:\n", subject.label.c_str(), reference.label.c_str());
  auto line = [](const char* name, const Comparison& c, double target) {
    std::printf("  %-16s %.2fx [%.2f..%.2f]", name, c.ratio, c.low, c.high);
    if (target > 0)
      std::printf("  target <= %.2fx: %s", target, c.ratio <= target ? "met" : "NOT MET");
    std::printf("\n");
  };
  if (!skipMap) {
    line("time to map", map, withTarget ? 1.05 : 0);
    line("CPU to map", cpu, withTarget ? 1.00 : 0);
  }
  line("first frame", frame, withTarget ? 1.00 : 0);
  line("CPU to frame", frameCpu, 0);
  std::printf("  %-16s %+.1f MiB", "peak RSS", rssDelta);
  if (withTarget)
    std::printf("  target <= +0.5 MiB: %s", rssDelta <= 0.5 ? "met" : "NOT MET");
  std::printf("\n");
}

constexpr const char* kUsage =
    "usage: measure_startup --baseline PATH --bare PATH [--program PATH] [--runs N]\n"
    "                       [--timeout SECONDS] [--wayland [--user NAME]]\n"
    "Runs under an X server without a window manager "
    "(scripts/lib/xsession.sh --no-wm -- ...),\n"
    "or with --wayland on a sway session (scripts/bench-startup --wayland).\n";

Options parseOptions(int argc, char** argv) {
  Options options;
  CommandLine line(argc, argv, kUsage);
  while (line.next()) {
    if (line.is("--program")) {
      options.program = line.value();
    } else if (line.is("--baseline")) {
      options.baseline = line.value();
    } else if (line.is("--bare")) {
      options.bare = line.value();
    } else if (line.is("--runs")) {
      options.runs = line.number(1, 1000);
    } else if (line.is("--timeout")) {
      options.timeoutSeconds = line.number(1, 1000);
    } else if (line.is("--wayland")) {
      options.wayland = true;
    } else if (line.is("--user")) {
      options.user = line.value();
    } else {
      line.fail();
    }
  }
  if (options.baseline.empty() || options.bare.empty())
    line.fail();
  return options;
}

void measureOnX(std::vector<Subject>& subjects, const Options& options) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    die("cannot open the X display (is DISPLAY set?)");
  if (windowManagerRunning(display)) {
    die("a window manager runs on this display; use a server without one "
        "(scripts/lib/xsession.sh --no-wm -- ...)");
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Damage on the root reports the drawing into every window on the screen, so nothing drawn
  // between a window's creation and our noticing it can be missed.
  int damageEventBase = 0, damageErrorBase = 0;
  if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase))
    die("the X server has no DAMAGE extension");
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  const Watch watch{display, damageEventBase};

  // One round first, not counted: it fills the page cache and the server's font and glyph caches,
  // which would otherwise all be charged to whichever program ran first.
  for (const Subject& subject : subjects)
    measureOnce(watch, subject, options.timeoutSeconds);
  for (int run = 0; run < options.runs; ++run) {
    for (Subject& subject : subjects) {
      subject.samples.push_back(measureOnce(watch, subject, options.timeoutSeconds));
    }
  }
  XCloseDisplay(display);
}

void printResults(const std::vector<Subject>& subjects, const Options& options) {
  skipMap = options.wayland;
  std::printf(
      "start-up until the window is mapped and until its first complete frame%s,\n"
      "median [middle half] of %d runs each\n",
      options.wayland ? " (on Wayland the same moment: sway maps the window at its first buffer)"
                      : "",
      options.runs);
  printTable(subjects);
  const Subject& bare = subjects.back();
  const Subject& baseline = subjects[subjects.size() - 2];
  if (subjects.size() == 3) {
    printComparison(subjects.front(), baseline, true);
    printComparison(subjects.front(), bare, false);
  }
  printComparison(baseline, bare, false);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);

  std::vector<Subject> subjects;
  if (options.program.empty() || access(options.program.c_str(), X_OK) != 0) {
    std::printf("larkspur-eq not built%s%s: measuring the baseline against the bare window only\n",
                options.program.empty() ? "" : " at ", options.program.c_str());
  } else {
    subjects.push_back({"larkspur-eq", options.program, {}});
  }
  subjects.push_back({"plain widgets", options.baseline, {}});
  subjects.push_back({"bare window", options.bare, {}});
  for (const Subject& subject : subjects) {
    if (access(subject.path.c_str(), X_OK) != 0)
      die(subject.path + " is not an executable");
  }

  if (options.wayland) {
    setChildPlatform("wayland");
    setChildUser(options.user);
    SwayIpc events;
    events.subscribe("[\"window\"]");
    for (const Subject& subject : subjects)
      measureOnceWayland(events, subject, options.timeoutSeconds);
    for (int run = 0; run < options.runs; ++run) {
      for (Subject& subject : subjects)
        subject.samples.push_back(measureOnceWayland(events, subject, options.timeoutSeconds));
    }
  } else {
    measureOnX(subjects, options);
  }
  printResults(subjects, options);
  return 0;
}
