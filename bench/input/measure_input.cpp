// Measures what the program costs while it is used, next to the same window built from plain Qt
// widgets, from outside both processes, so that neither needs a timing hook of its own.
//
// Both run at once in one X session (Xvfb with a window manager and a session bus, set up by
// scripts/bench-input), their windows apart, fresh processes for each round. Every phase runs
// in blocks of inputs (--block), the programs taking turns and the one to start changing from
// block to block, so that drift in the machine's load falls on both alike. In each round, first
// with the lock box ticked, then unticked:
//   - keys: Up and Down in turn on the first left slider, each sent (XTest) once the previous
//     one has been drawn and the program has gone quiet; the latency is the time from the event
//     to the first DAMAGE notify of the program's window; the CPU of all the program's threads
//     and of the X server, over all the keys, divided by their number;
//   - drag motions: the thumb of the same slider held and moved up and back, each motion sent
//     once the previous one has been drawn; latency and CPU as for the keys;
//   - after the last drag is let go: the program's wake-ups (voluntary context switches of all
//     its threads) while the value beside the thumb is still up and after it has gone;
// then, once, exposes: a window of our own is put over the program's and taken away, and the
// time to the first DAMAGE notify of the uncovered window is taken.
// After the rounds, the memory an editing history takes: the resident set of a fresh process
// before and after a number of key steps, each on a slider other than the one before, so that
// every key is a step of its own (the plain widgets keep no history; they show what the keys
// cost without one).
// With --instructions the programs run under callgrind and each phase is counted in
// instructions, which are steady where times are noisy.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/x_measuring.h"

namespace {

using namespace x_measuring;

// Places in the window (client coordinates), the same in both programs: the first left slider
// (x 12..32, y 38..157, its thumb in the middle at 0 dB) and the lock box.
constexpr int kSliderX = 22;
constexpr int kThumbY = 98;
constexpr int kDragReach = 12;  // pixels up from the thumb's centre: a few positions
constexpr int kLockX = 20;
constexpr int kLockY = 392;
// How long a window has to stay undrawn and the program asleep before it counts as quiet.
constexpr double kQuietMs = 8;
constexpr double kSettleMs = 300;
// The value beside the thumb hides a second after the last change; wake-ups are counted up to
// this long after a release, and those after kHideMs are the idle ones.
constexpr double kHideMs = 1500;
constexpr double kIdleEndMs = 4500;

struct Options {
  std::string program, baseline;
  int rounds = 5;
  int keys = 1000;
  int motions = 200;
  int exposes = 50;
  int block = 100;  // inputs of one program before the other's turn
  std::vector<int> memorySteps = {10000, 100000};
  pid_t xserver = 0;
  std::string memoryOf = "both";
  bool instructions = false;
  int timeoutSeconds = 30;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "measure_input: %s\n", message.c_str());
  std::exit(1);
}

// Calls `each` with the directory of every thread of a process.
void forEachThread(pid_t pid, const std::function<void(const std::string&)>& each) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.')
      each(tasks + "/" + entry->d_name);
  }
  closedir(dir);
}

// CPU time of the live threads in nanoseconds, from the scheduler's own accounting; a thread
// that ends in between takes its share with it, which the programs' short-lived helper threads
// make negligible.
double cpuMs(pid_t pid) {
  double total = 0;
  forEachThread(pid, [&](const std::string& thread) {
    std::ifstream stat(thread + "/schedstat");
    double ns = 0;
    if (stat >> ns)
      total += ns;
  });
  return total / 1e6;
}

// Voluntary context switches of all threads: each is a sleep, so each is a wake-up later.
long wakeUps(pid_t pid) {
  long total = 0;
  forEachThread(pid, [&](const std::string& thread) {
    std::ifstream status(thread + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        total += std::strtol(line.c_str() + 24, nullptr, 10);
    }
  });
  return total;
}

long statusKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0)
      return std::strtol(line.c_str() + length, nullptr, 10);
  }
  return -1;
}

// True while the process's main thread waits (in the event loop's poll, for the programs here).
bool mainThreadAsleep(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// The X connection and what it needs to drive and watch a program.
struct X {
  Display* display = nullptr;
  Window root = 0;
  int damageEventBase = 0;
  Atom netWmPid = 0, netClientList = 0;
  KeyCode up = 0, down = 0, tab = 0, shift = 0;
};

// A running program with its top-level window.
struct Child {
  pid_t pid = 0;
  int logFd = -1;
  Window window = 0;
  int rootX = 0, rootY = 0;  // the window's client area on the screen
  unsigned width = 0, height = 0;
  Damage damage = 0;
  std::string callgrindOut;  // with --instructions: where callgrind writes
  int dumps = 0;             // callgrind numbers its dumps from 1 in each process
};

std::vector<Window> clientList(const X& x) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> windows;
  if (XGetWindowProperty(x.display, x.root, x.netClientList, 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    windows.assign(ids, ids + count);
  }
  if (data != nullptr)
    XFree(data);
  return windows;
}

std::optional<pid_t> windowPid(const X& x, Window window) {
  return x_measuring::windowPid(x.display, window, x.netWmPid);
}

void failChild(Child& child, const std::string& what) {
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  die(what + "\n" + readAll(child.logFd));
}

// Reads the window's client area on the screen into `child`.
void locate(X& x, Child& child) {
  Window unused = 0;
  XTranslateCoordinates(x.display, child.window, x.root, 0, 0, &child.rootX, &child.rootY, &unused);
}

// Fails when the window is no longer where the inputs are aimed.
void checkPlace(X& x, Child& child) {
  const int aimedX = child.rootX, aimedY = child.rootY;
  locate(x, child);
  if (child.rootX != aimedX || child.rootY != aimedY)
    failChild(child, "the window moved while measured, from " + std::to_string(aimedX) + "," +
                         std::to_string(aimedY) + " to " + std::to_string(child.rootX) + "," +
                         std::to_string(child.rootY));
}

// Damage events of the child's window since the last call: the time of the first and how many.
struct Drawn {
  std::optional<double> firstMs;
  int notifies = 0;
};

// Reads what has arrived; returns when `until` has passed.
void pump(X& x, Child& child, Drawn& drawn, double until) {
  pollfd xfd{ConnectionNumber(x.display), POLLIN, 0};
  for (;;) {
    while (XPending(x.display) > 0) {
      XEvent event;
      XNextEvent(x.display, &event);
      if (event.type != x.damageEventBase + XDamageNotify)
        continue;
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (damage.drawable != child.window)
        continue;
      if (!drawn.firstMs)
        drawn.firstMs = nowMs();
      ++drawn.notifies;
    }
    const double left = until - nowMs();
    if (left <= 0)
      return;
    poll(&xfd, 1, std::max(1, static_cast<int>(left)));
  }
}

// Waits until the window has been drawn (if `expectDrawing`) and then nothing more is drawn for
// kQuietMs while the program sleeps. Returns what was drawn meanwhile.
Drawn waitQuiet(X& x, Child& child, bool expectDrawing, double timeoutMs = 5000) {
  Drawn drawn;
  const double start = nowMs();
  int seen = -1;
  double since = start;
  for (;;) {
    pump(x, child, drawn, nowMs() + 1);
    const double now = nowMs();
    if (drawn.notifies != seen) {
      seen = drawn.notifies;
      since = now;
    }
    const bool ready = !expectDrawing || drawn.firstMs.has_value();
    if (ready && now - since >= kQuietMs && mainThreadAsleep(child.pid))
      return drawn;
    if (now - start > timeoutMs) {
      if (!ready)
        failChild(child, "the program drew nothing within " +
                             std::to_string(static_cast<int>(timeoutMs)) + " ms of an input");
      return drawn;
    }
    if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
      die("the program ended while measured:\n" + readAll(child.logFd));
  }
}

void settle(X& x, Child& child, double ms) {
  Drawn drawn;
  pump(x, child, drawn, nowMs() + ms);
  waitQuiet(x, child, false);
}

Child launch(X& x, const std::string& path, const Options& options) {
  Child child;
  char logName[] = "/tmp/measure_input.XXXXXX";
  child.logFd = mkostemp(logName, O_CLOEXEC);
  if (child.logFd < 0)
    die("cannot create a temporary file");
  unlink(logName);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, child.logFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child.logFd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, ConnectionNumber(x.display));
  std::vector<std::string> envStrings = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : envStrings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> args;
  if (options.instructions) {
    static int serial = 0;
    child.callgrindOut = "/tmp/measure_input." + std::to_string(getpid()) + "." +
                         std::to_string(++serial) + ".callgrind";
    args = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + child.callgrindOut};
  }
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int error = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    die("cannot start " + args.front() + ": " + std::strerror(error));

  // The window manager lists the window once it manages it.
  const double deadline = nowMs() + options.timeoutSeconds * 1e3;
  while (child.window == 0) {
    for (Window window : clientList(x)) {
      XWindowAttributes attributes{};
      if (windowPid(x, window) == child.pid &&
          XGetWindowAttributes(x.display, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        child.window = window;
        child.width = static_cast<unsigned>(attributes.width);
        child.height = static_cast<unsigned>(attributes.height);
      }
    }
    if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
      die(path + " ended before its window showed:\n" + readAll(child.logFd));
    if (nowMs() > deadline) {
      std::string seen;
      for (Window window : clientList(x)) {
        seen += ' ';
        seen += std::to_string(window);
        seen += " of pid ";
        seen += std::to_string(windowPid(x, window).value_or(0));
      }
      failChild(child, path + " (pid " + std::to_string(child.pid) +
                           ") showed no window; the window manager lists" + seen);
    }
    if (child.window == 0)
      usleep(20000);
  }
  child.damage = XDamageCreate(x.display, child.window, XDamageReportRawRectangles);
  XSync(x.display, False);
  settle(x, child, options.instructions ? 3000 : 500);
  // Where the window is, once it has settled: a program may move its window after the window
  // manager has placed and framed it (larkspur-eq keeps its window's frame a pixel above the
  // screen's bottom edge, which it can do only once it knows the frame), and every click, drag
  // and cover below is aimed at the place read here.
  locate(x, child);
  return child;
}

void end(X& x, Child& child) {
  XDamageDestroy(x.display, child.damage);
  XSync(x.display, False);
  kill(child.pid, SIGTERM);
  const double deadline = nowMs() + 5000;
  while (waitpid(child.pid, nullptr, WNOHANG) != child.pid) {
    if (nowMs() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
      break;
    }
    usleep(10000);
  }
  close(child.logFd);
  if (!child.callgrindOut.empty()) {
    std::remove(child.callgrindOut.c_str());
    for (int dump = 1; dump <= child.dumps; ++dump)
      std::remove((child.callgrindOut + "." + std::to_string(dump)).c_str());
  }
}

void tap(X& x, KeyCode key, bool shifted = false) {
  if (shifted)
    XTestFakeKeyEvent(x.display, x.shift, True, CurrentTime);
  XTestFakeKeyEvent(x.display, key, True, CurrentTime);
  XTestFakeKeyEvent(x.display, key, False, CurrentTime);
  if (shifted)
    XTestFakeKeyEvent(x.display, x.shift, False, CurrentTime);
  XFlush(x.display);
}

void moveTo(X& x, const Child& child, int cx, int cy) {
  XTestFakeMotionEvent(x.display, -1, child.rootX + cx, child.rootY + cy, CurrentTime);
  XFlush(x.display);
}

void button(X& x, bool press) {
  XTestFakeButtonEvent(x.display, 1, press ? True : False, CurrentTime);
  XFlush(x.display);
}

void click(X& x, Child& child, int cx, int cy) {
  moveTo(x, child, cx, cy);
  button(x, true);
  button(x, false);
  settle(x, child, 100);
}

// Instructions counted by callgrind over a phase: the counters are zeroed at its start and
// dumped at its end; the dump holds what the phase ran, the idle waits between inputs costing
// next to nothing.
class InstructionCount {
 public:
  explicit InstructionCount(Child& child) : child_(child) {
    if (!child.callgrindOut.empty())
      control("--zero");
  }
  std::optional<double> Stop() {
    if (child_.callgrindOut.empty())
      return std::nullopt;
    const std::string name = "phase" + std::to_string(++child_.dumps);
    if (!control("--dump=" + name))
      return std::nullopt;
    // callgrind writes one file per dump, numbered in order.
    std::optional<double> total;
    for (int attempt = 0; attempt < 50 && !total; ++attempt) {
      std::ifstream dump(child_.callgrindOut + "." + std::to_string(child_.dumps));
      std::string line;
      while (std::getline(dump, line)) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
          total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
          break;
        }
      }
      if (!total)
        usleep(100000);
    }
    return total;
  }

 private:
  bool control(const std::string& what) const {
    const std::string command =
        "callgrind_control " + what + " " + std::to_string(child_.pid) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  Child& child_;
};

// What one phase of inputs cost: per input, its median latency and CPU.
struct Phase {
  double latencyMs = 0;  // median over the inputs
  double cpuUs = 0;      // program CPU per input
  double serverUs = 0;   // X server CPU per input
  double notifies = 0;   // DAMAGE notifies per input
  double instructions = 0;
};

// The inputs of one phase of a program, gathered over its blocks.
struct Tally {
  std::vector<double> latencies;
  double cpuMs = 0, serverMs = 0, instructions = 0;
  long notifies = 0;

  Phase Result() const {
    Phase phase;
    const double count = static_cast<double>(latencies.size());
    if (count == 0)
      return phase;
    phase.latencyMs = median(latencies);
    phase.cpuUs = cpuMs * 1e3 / count;
    phase.serverUs = serverMs * 1e3 / count;
    phase.notifies = static_cast<double>(notifies) / count;
    phase.instructions = instructions / count;
    return phase;
  }
};

// Runs `count` inputs, each after the previous one has been drawn and the program is quiet, and
// adds them to `tally`. `send` is handed the input's number in the phase and returns the moment
// its input went to the server.
void measureInputs(X& x, Child& child, const Options& options, int first, int count,
                   const std::function<double(int)>& send, Tally& tally) {
  InstructionCount instructions(child);
  const double cpuBefore = cpuMs(child.pid);
  const double serverBefore = options.xserver != 0 ? cpuMs(options.xserver) : 0;
  for (int i = first; i < first + count; ++i) {
    const double sent = send(i);
    const Drawn drawn = waitQuiet(x, child, true);
    tally.latencies.push_back(*drawn.firstMs - sent);
    tally.notifies += drawn.notifies;
  }
  tally.cpuMs += cpuMs(child.pid) - cpuBefore;
  if (options.xserver != 0)
    tally.serverMs += cpuMs(options.xserver) - serverBefore;
  tally.instructions += instructions.Stop().value_or(0);
}

// The two programs of a round, both running, side by side.
using Pair = std::array<Child*, 2>;
using Tallies = std::array<Tally, 2>;

// A block of a phase on one program: its inputs first..first+count-1.
using Block = std::function<void(Child& child, int first, int count, Tally& tally)>;

// Runs a phase on both programs in blocks of inputs, in turns, the one to start changing from
// block to block: a change in the machine's load (this is a shared machine) then falls on both
// programs alike, where whole rounds of one program after the other took it up in one of them.
Tallies alternate(const Pair& pair, const Options& options, int count, const Block& block) {
  Tallies tallies;
  for (int first = 0, turn = 0; first < count; first += options.block, ++turn) {
    const int size = std::min(options.block, count - first);
    for (int k = 0; k < 2; ++k) {
      const int which = (turn + k) % 2;
      block(*pair[which], first, size, tallies[which]);
    }
  }
  return tallies;
}

// Gives the keyboard to the first left slider, without moving its thumb.
void focusSlider(X& x, Child& child) {
  click(x, child, kSliderX, kThumbY);
  settle(x, child, 100);
}

// Waits out what a program draws on its own after its inputs (the value beside the thumb hides
// a second after the last change), so that the X server's part of it is not charged to the
// other program's next block.
void settleDown(X& x, Child& child) {
  settle(x, child, kHideMs);
}

Tallies measureKeys(X& x, const Pair& pair, const Options& options) {
  return alternate(pair, options, options.keys,
                   [&](Child& child, int first, int count, Tally& tally) {
                     focusSlider(x, child);
                     measureInputs(
                         x, child, options, first, count,
                         [&](int i) {
                           const double sent = nowMs();
                           tap(x, i % 2 == 0 ? x.up : x.down);
                           return sent;
                         },
                         tally);
                     settleDown(x, child);
                   });
}

struct DragResult {
  Tallies tallies;
  std::array<long, 2> wakeUpsShown{};  // from the release until the value beside the thumb hid
  std::array<long, 2> wakeUpsIdle{};   // after that
};

DragResult measureDrag(X& x, const Pair& pair, const Options& options) {
  DragResult result;
  const int blocks = (options.motions + options.block - 1) / options.block;
  result.tallies = alternate(
      pair, options, options.motions, [&](Child& child, int first, int count, Tally& tally) {
        moveTo(x, child, kSliderX, kThumbY);
        button(x, true);
        settle(x, child, 50);
        measureInputs(
            x, child, options, first, count,
            [&](int i) {
              const double sent = nowMs();
              moveTo(x, child, kSliderX, kThumbY - (i % 2 == 0 ? kDragReach : 0));
              return sent;
            },
            tally);
        // The last motion went back to where the press was: the thumb lets go where it was taken.
        button(x, false);
        const double released = nowMs();
        if (first / options.block != blocks - 1) {
          settleDown(x, child);
          return;
        }
        // After each program's last block: its wake-ups while the value shows and after.
        const int which = &child == pair[0] ? 0 : 1;
        const long atRelease = wakeUps(child.pid);
        Drawn ignored;
        pump(x, child, ignored, released + kHideMs);
        const long atHide = wakeUps(child.pid);
        pump(x, child, ignored, released + kIdleEndMs);
        result.wakeUpsShown[which] = atHide - atRelease;
        result.wakeUpsIdle[which] = wakeUps(child.pid) - atHide;
        waitQuiet(x, child, false);
      });
  return result;
}

// Covers a program's window with one of ours and takes it away again.
Tallies measureExposes(X& x, const Pair& pair, const Options& options) {
  std::array<Window, 2> covers{};
  for (int which = 0; which < 2; ++which) {
    const Child& child = *pair[which];
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x.display, DefaultScreen(x.display));
    covers[which] = XCreateWindow(x.display, x.root, child.rootX, child.rootY, child.width,
                                  child.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
  }
  const Tallies tallies = alternate(pair, options, options.exposes,
                                    [&](Child& child, int first, int count, Tally& tally) {
                                      const Window cover = covers[&child == pair[0] ? 0 : 1];
                                      // The pointer rests on the window, as it did on the one
                                      // program of a session: uncovered, the window gets the
                                      // pointer's entry along with the exposure.
                                      moveTo(x, child, kSliderX, kThumbY);
                                      settle(x, child, 50);
                                      measureInputs(
                                          x, child, options, first, count,
                                          [&](int) {
                                            XMapRaised(x.display, cover);
                                            XSync(x.display, False);
                                            settle(x, child, 20);
                                            const double sent = nowMs();
                                            XUnmapWindow(x.display, cover);
                                            XFlush(x.display);
                                            return sent;
                                          },
                                          tally);
                                    });
  for (const Window cover : covers)
    XDestroyWindow(x.display, cover);
  XSync(x.display, False);
  return tallies;
}

struct Round {
  Phase keysLocked, keysUnlocked, dragLocked, dragUnlocked, exposes;
  long wakeUpsShown = 0, wakeUpsIdle = 0;
};

struct Subject {
  std::string label, path;
  std::vector<Round> rounds;
  std::vector<long> rss;
};

// Puts the second window where it does not overlap the first, title bars included: the inputs,
// the focus clicks and the covers of one must not touch the other.
void placeApart(X& x, Child& first, Child& second, const Options& options) {
  constexpr int kFrameRoom = 40;  // a title bar and borders, with room to spare
  const int screenHeight = DisplayHeight(x.display, DefaultScreen(x.display));
  const int height = static_cast<int>(second.height);
  const bool lowerHalf = first.rootY > screenHeight / 2;
  const int targetY = lowerHalf ? kFrameRoom : screenHeight - height - kFrameRoom / 4;
  const bool apart = lowerHalf
                         ? targetY + height + kFrameRoom <= first.rootY
                         : first.rootY + static_cast<int>(first.height) + kFrameRoom <= targetY;
  if (!apart)
    failChild(second, "the screen is too small for both windows apart");
  XMoveWindow(x.display, second.window, first.rootX, targetY);
  XSync(x.display, False);
  const double deadline = nowMs() + options.timeoutSeconds * 1e3;
  for (;;) {
    locate(x, second);
    if (second.rootY == targetY || nowMs() > deadline)
      break;
    usleep(20000);
  }
  if (second.rootY != targetY)
    failChild(second, "the window manager did not move the window apart from the other");
  settle(x, second, 200);
}

std::array<Round, 2> measureRound(X& x, const Subject& programSubject,
                                  const Subject& baselineSubject, const Options& options) {
  Child program = launch(x, programSubject.path, options);
  Child baseline = launch(x, baselineSubject.path, options);
  placeApart(x, program, baseline, options);
  const Pair pair = {&program, &baseline};
  // What a process does once (glyphs drawn for the first time, the first focus frame) is left
  // out of the phases: a few keys and motions first, not measured.
  for (Child* child : pair) {
    focusSlider(x, *child);
    for (int i = 0; i < 10; ++i) {
      tap(x, i % 2 == 0 ? x.up : x.down);
      waitQuiet(x, *child, true);
    }
    moveTo(x, *child, kSliderX, kThumbY);
    button(x, true);
    for (int i = 0; i < 10; ++i) {
      moveTo(x, *child, kSliderX, kThumbY - (i % 2 == 0 ? kDragReach : 0));
      waitQuiet(x, *child, true);
    }
    button(x, false);
    settleDown(x, *child);
  }
  std::array<Round, 2> rounds;
  // Both windows start with the lock box ticked.
  const Tallies keysLocked = measureKeys(x, pair, options);
  const DragResult locked = measureDrag(x, pair, options);
  for (Child* child : pair) {
    click(x, *child, kLockX, kLockY);
    settle(x, *child, 100);
  }
  const Tallies keysUnlocked = measureKeys(x, pair, options);
  const DragResult unlocked = measureDrag(x, pair, options);
  const Tallies exposes = measureExposes(x, pair, options);
  for (int which = 0; which < 2; ++which) {
    Round& round = rounds[which];
    round.keysLocked = keysLocked[which].Result();
    round.dragLocked = locked.tallies[which].Result();
    round.keysUnlocked = keysUnlocked[which].Result();
    round.dragUnlocked = unlocked.tallies[which].Result();
    round.wakeUpsShown = std::max(locked.wakeUpsShown[which], unlocked.wakeUpsShown[which]);
    round.wakeUpsIdle = std::max(locked.wakeUpsIdle[which], unlocked.wakeUpsIdle[which]);
    round.exposes = exposes[which].Result();
  }
  for (Child* child : pair)
    checkPlace(x, *child);
  end(x, program);
  end(x, baseline);
  return rounds;
}

// The resident set after each number of key steps: Up on one slider, Tab, Up on the next,
// Shift+Tab, then Down on both the same way, so that no two keys in a row are on one slider.
// Keys go in batches without waiting for each frame, as a fast typist's would.
std::vector<long> measureMemory(X& x, const std::string& path, const Options& options) {
  Child child = launch(x, path, options);
  click(x, child, kSliderX, kThumbY);
  std::vector<long> rss = {statusKiB(child.pid, "VmRSS:")};
  int done = 0;
  constexpr int kBatch = 200;
  for (const int target : options.memorySteps) {
    while (done < target) {
      for (int i = 0; i < kBatch && done < target; ++i, ++done) {
        tap(x, done % 4 < 2 ? x.up : x.down);
        tap(x, x.tab, done % 2 == 1);
      }
      waitQuiet(x, child, false, 60000);
    }
    settle(x, child, 200);
    rss.push_back(statusKiB(child.pid, "VmRSS:"));
  }
  end(x, child);
  return rss;
}

using Field = std::function<double(const Round&)>;

void printFigure(const char* name, const char* unit, const Subject& program,
                 const Subject& baseline, const Field& field, double target) {
  std::vector<double> a, b, paired;
  for (size_t i = 0; i < program.rounds.size(); ++i) {
    a.push_back(field(program.rounds[i]));
    b.push_back(field(baseline.rounds[i]));
    if (b.back() > 0)
      paired.push_back(a.back() / b.back());
  }
  std::printf("  %-34s %10.2f %10.2f %-3s", name, median(a), median(b), unit);
  if (median(b) > 0 && !paired.empty()) {
    // The rounds ran both programs side by side: the ratio within a round is free of the drift
    // between rounds that a ratio of the two medians takes in.
    const double ratio = median(paired);
    std::printf("  %.2fx [%.2f..%.2f]", ratio, quantile(paired, 0.25), quantile(paired, 0.75));
    if (target > 0)
      std::printf("  target <= %.2fx: %s", target, ratio <= target ? "met" : "NOT MET");
  }
  std::printf("\n");
}

void printReport(const Subject& program, const Subject& baseline, const Options& options) {
  std::printf(
      "\ninput benchmark: larkspur-eq against the plain widgets, %d rounds: the median of the\n"
      "rounds for each program, and the median of the two programs' ratios in each round (in\n"
      "brackets the middle half of those ratios)\n"
      "%d keys, %d drag motions, %d exposes per round, in turns of %d; each input waits for the "
      "last one's frame\n\n",
      options.rounds, options.keys, options.motions, options.exposes, options.block);
  std::printf("  %-34s %10s %10s\n", "", "larkspur", "plain");
  struct Row {
    const char* name;
    const char* unit;
    Field field;
    double target;
  };
  const std::vector<Row> rows = {
      {"key latency, lock off", "ms", [](const Round& r) { return r.keysUnlocked.latencyMs; }, 1.0},
      {"key latency, lock on", "ms", [](const Round& r) { return r.keysLocked.latencyMs; }, 0},
      {"drag latency, lock off", "ms", [](const Round& r) { return r.dragUnlocked.latencyMs; }, 0},
      {"drag latency, lock on", "ms", [](const Round& r) { return r.dragLocked.latencyMs; }, 0},
      {"expose latency", "ms", [](const Round& r) { return r.exposes.latencyMs; }, 1.0},
      {"CPU per key, lock off", "us", [](const Round& r) { return r.keysUnlocked.cpuUs; }, 1.0},
      {"CPU per key, lock on", "us", [](const Round& r) { return r.keysLocked.cpuUs; }, 1.2},
      {"CPU per drag motion, lock off", "us", [](const Round& r) { return r.dragUnlocked.cpuUs; },
       1.0},
      {"CPU per drag motion, lock on", "us", [](const Round& r) { return r.dragLocked.cpuUs; },
       1.2},
      {"CPU per expose", "us", [](const Round& r) { return r.exposes.cpuUs; }, 0},
      {"X server CPU per key, lock off", "us",
       [](const Round& r) { return r.keysUnlocked.serverUs; }, 1.0},
      {"X server CPU per key, lock on", "us", [](const Round& r) { return r.keysLocked.serverUs; },
       0},
      {"X server CPU per drag motion, lock off", "us",
       [](const Round& r) { return r.dragUnlocked.serverUs; }, 0},
      {"X server CPU per expose", "us", [](const Round& r) { return r.exposes.serverUs; }, 0},
      {"DAMAGE notifies per key, lock off", "",
       [](const Round& r) { return r.keysUnlocked.notifies; }, 0},
      {"wake-ups after a drag, value shown", "",
       [](const Round& r) { return static_cast<double>(r.wakeUpsShown); }, 0},
      {"wake-ups after a drag, then idle", "",
       [](const Round& r) { return static_cast<double>(r.wakeUpsIdle); }, 0},
  };
  for (const Row& row : rows) {
    if (options.xserver == 0 && std::strncmp(row.name, "X server", 8) == 0)
      continue;
    printFigure(row.name, row.unit, program, baseline, row.field, row.target);
  }
  if (options.instructions) {
    std::printf("instructions (callgrind), per input:\n");
    const std::vector<Row> counts = {
        {"key, lock off", "", [](const Round& r) { return r.keysUnlocked.instructions; }, 1.0},
        {"key, lock on", "", [](const Round& r) { return r.keysLocked.instructions; }, 1.2},
        {"drag motion, lock off", "", [](const Round& r) { return r.dragUnlocked.instructions; },
         1.0},
        {"drag motion, lock on", "", [](const Round& r) { return r.dragLocked.instructions; }, 1.2},
        {"expose", "", [](const Round& r) { return r.exposes.instructions; }, 1.0},
    };
    for (const Row& row : counts)
      printFigure(row.name, row.unit, program, baseline, row.field, row.target);
  }
}

// The resident set of one program over the key steps, and what each step added to it.
void printMemory(const Subject& subject, const Options& options) {
  std::printf("\nresident set of %s over key steps (each key a step of its own in larkspur-eq)\n",
              subject.label.c_str());
  std::printf("  %-26s %8ld KiB\n", "at the start", subject.rss[0]);
  int previous = 0;
  for (size_t i = 0; i < options.memorySteps.size(); ++i) {
    const int steps = options.memorySteps[i];
    char label[64];
    std::snprintf(label, sizeof label, "after %d key steps", steps);
    const double perStep =
        static_cast<double>(subject.rss[i + 1] - subject.rss[i]) * 1024.0 / (steps - previous);
    std::printf("  %-26s %+8ld KiB   %+.0f bytes per step over steps %d..%d\n", label,
                subject.rss[i + 1] - subject.rss[0], perStep, previous, steps);
    previous = steps;
  }
}

void usage() {
  std::fprintf(stderr,
               "usage: measure_input --program PATH --baseline PATH [--rounds N] [--keys N]\n"
               "                     [--motions N] [--exposes N] [--block N]\n"
               "                     [--memory-steps N,N...|none]\n"
               "                     [--memory-of program|baseline|both] [--xserver-pid PID]\n"
               "                     [--instructions] [--timeout SECONDS]\n"
               "Runs in an X session with a window manager (scripts/bench-input sets it up).\n");
  std::exit(2);
}

int positiveNumber(const std::string& text) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < 1 || number > 10'000'000)
    usage();
  return static_cast<int>(number);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--instructions") {
      options.instructions = true;
      continue;
    }
    if (i + 1 >= argc)
      usage();
    const std::string value = argv[++i];
    if (name == "--program") {
      options.program = value;
    } else if (name == "--baseline") {
      options.baseline = value;
    } else if (name == "--rounds") {
      options.rounds = value == "0" ? 0 : positiveNumber(value);  // 0: the memory alone
    } else if (name == "--keys") {
      options.keys = positiveNumber(value);
    } else if (name == "--motions") {
      options.motions = positiveNumber(value);
    } else if (name == "--exposes") {
      options.exposes = positiveNumber(value);
    } else if (name == "--block") {
      options.block = positiveNumber(value);
    } else if (name == "--timeout") {
      options.timeoutSeconds = positiveNumber(value);
    } else if (name == "--xserver-pid") {
      options.xserver = positiveNumber(value);
    } else if (name == "--memory-of") {
      if (value != "program" && value != "baseline" && value != "both")
        usage();
      options.memoryOf = value;
    } else if (name == "--memory-steps") {
      options.memorySteps.clear();
      if (value != "none") {
        std::istringstream list(value);
        std::string item;
        while (std::getline(list, item, ','))
          options.memorySteps.push_back(positiveNumber(item));
        if (!std::is_sorted(options.memorySteps.begin(), options.memorySteps.end()))
          usage();
      }
    } else {
      usage();
    }
  }
  if (options.program.empty() || options.baseline.empty())
    usage();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  Subject program{"larkspur-eq", options.program, {}, {}};
  Subject baseline{"plain widgets", options.baseline, {}, {}};
  for (const Subject* subject : {&program, &baseline}) {
    if (access(subject->path.c_str(), X_OK) != 0)
      die(subject->path + " is not an executable");
  }

  X x;
  x.display = XOpenDisplay(nullptr);
  if (x.display == nullptr)
    die("cannot open the X display (is DISPLAY set?)");
  XSetErrorHandler(ignoreXError);
  x.root = DefaultRootWindow(x.display);
  int damageErrorBase = 0, xtest[4] = {};
  if (!XDamageQueryExtension(x.display, &x.damageEventBase, &damageErrorBase))
    die("the X server has no DAMAGE extension");
  if (!XTestQueryExtension(x.display, &xtest[0], &xtest[1], &xtest[2], &xtest[3]))
    die("the X server has no XTEST extension");
  x.netWmPid = XInternAtom(x.display, "_NET_WM_PID", False);
  x.netClientList = XInternAtom(x.display, "_NET_CLIENT_LIST", False);
  x.up = XKeysymToKeycode(x.display, XK_Up);
  x.down = XKeysymToKeycode(x.display, XK_Down);
  x.tab = XKeysymToKeycode(x.display, XK_Tab);
  x.shift = XKeysymToKeycode(x.display, XK_Shift_L);
  {
    // A window manager announces itself on the root window; without one nothing lists clients.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x.display, x.root, XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False),
                       0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data != nullptr)
      XFree(data);
    if (count != 1)
      die("no window manager runs on this display (scripts/bench-input starts one)");
  }

  // One round first, not counted: it fills the page cache and the server's caches, which would
  // otherwise be charged to whichever program ran first.
  if (!options.instructions && options.rounds > 0) {
    Options warmUp = options;
    warmUp.keys = warmUp.motions = warmUp.exposes = warmUp.block = 20;
    measureRound(x, program, baseline, warmUp);
  }
  for (int round = 0; round < options.rounds; ++round) {
    std::fprintf(stderr, "round %d/%d\n", round + 1, options.rounds);
    const std::array<Round, 2> measured = measureRound(x, program, baseline, options);
    program.rounds.push_back(measured[0]);
    baseline.rounds.push_back(measured[1]);
  }
  if (options.rounds > 0)
    printReport(program, baseline, options);
  std::fflush(stdout);
  if (!options.memorySteps.empty() && !options.instructions) {
    for (Subject* subject : {&program, &baseline}) {
      if (options.memoryOf != "both" &&
          options.memoryOf != (subject == &program ? "program" : "baseline"))
        continue;
      std::fprintf(stderr, "memory: %s\n", subject->label.c_str());
      subject->rss = measureMemory(x, subject->path, options);
      printMemory(*subject, options);
    }
  }
  XCloseDisplay(x.display);
  return 0;
}
