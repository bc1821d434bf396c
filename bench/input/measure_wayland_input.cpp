// Measures what the program costs while it is used natively on a Wayland compositor, next to the
// same window built from plain Qt widgets, from outside both processes, as measure_input does on
// X11.
//
// Both run at once on a headless sway (set up by scripts/bench-input --wayland), their windows
// floating apart (sway's IPC places them), fresh processes for each round. Every phase runs in
// blocks of inputs (--block), the programs taking turns and the one to start changing from block
// to block. In each round, first with the lock box ticked, then unticked:
//   - keys: Up and Down in turn on the first left slider, from a virtual keyboard of the tool's
//     own, each sent once the previous one has been drawn and the program has gone quiet; the
//     latency from the key's event (wl_keyboard.key, pressed) to the next commit of the window's
//     surface, both as they pass the program's wayland-watch; the CPU of all the program's
//     threads and of the compositor over all the keys, divided by their number; the key events
//     and the commits per key;
//   - drag motions: the thumb of the same slider held and moved up and back by a virtual pointer
//     (e2e_wayland_pointer), each motion sent once the previous one has been drawn; latency from
//     the motion's event (wl_pointer.motion) and CPU as for the keys;
//   - after the last drag is let go: the program's wake-ups while the value beside the thumb is
//     still up and after it has gone.
// An input has been drawn once the window's surface has been committed after its event; then
// the program counts as quiet once it sleeps, its CPU time standing still and no surface
// committed, for a few milliseconds. (Without --watch the tool counts an input as drawn once the
// program has woken for it, and reports no latency.) Wayland has no exposes to measure: the
// compositor keeps the window's last buffer and never asks a client to draw it again.
// With --instructions the programs run under callgrind and each phase is counted in
// instructions.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/callgrind.h"
#include "common/child_process.h"
#include "common/command_line.h"
#include "common/process_sampling.h"
#include "common/statistics.h"
#include "common/sway_ipc.h"
#include "common/turns.h"
#include "common/wayland_keyboard.h"
#include "common/wayland_watch_reader.h"
#include "common/x_measuring.h"

extern char** environ;

namespace {

using namespace bench;

// Places in the window (surface coordinates), the same in both programs and as on X11: the first
// left slider's thumb at 0 dB and the lock box.
constexpr int kSliderX = 22;
constexpr int kThumbY = 98;
constexpr int kDragReach = 12;
constexpr int kLockX = 20;
constexpr int kLockY = 392;
// Where the windows are put on the output, one above the other.
constexpr int kWindowX = 0;
constexpr int kTopY = 0;
constexpr int kBottomY = 520;
// The value beside the thumb hides a second after the last change.
constexpr double kHideMs = 1500;
constexpr double kIdleEndMs = 4500;
// How long a program has to sleep with its CPU time standing still to count as quiet.
constexpr double kQuietMs = 8;

struct Options {
  std::string program, baseline, pointer, watch;
  std::string profiles;  // with --instructions: where the phases' callgrind files are kept
  int rounds = 5, keys = 1000, motions = 200, block = 100;
  int outputWidth = 1280, outputHeight = 1024;
  pid_t compositor = 0;
  std::string user;
  bool instructions = false;
  int timeoutSeconds = 30;
};

constexpr const char* kUsage =
    "usage: measure_wayland_input --program PATH --baseline PATH --pointer PATH [--watch PATH]\n"
    "                             [--rounds N] [--keys N] [--motions N] [--block N]\n"
    "                             [--compositor-pid PID] [--user NAME] [--output WIDTH HEIGHT]\n"
    "                             [--instructions [--profiles DIR]] [--timeout SECONDS]\n"
    "Runs on a sway session (scripts/bench-input --wayland sets it up); --pointer names\n"
    "e2e_wayland_pointer, --watch wayland-watch (without it no latency and no commits),\n"
    "--user the user the compositor runs as; --profiles keeps each phase's callgrind file\n"
    "in DIR as ROUND-PROGRAM-PHASE.callgrind (PHASE 1.. in the order: keys with the lock on,\n"
    "drag motions, keys with the lock off, drag motions, a file a block) for callgrind_annotate.\n";

Options parseOptions(int argc, char** argv) {
  constexpr long kMost = 10'000'000;
  Options options;
  CommandLine line(argc, argv, kUsage);
  while (line.next()) {
    if (line.is("--instructions"))
      options.instructions = true;
    else if (line.is("--program"))
      options.program = line.value();
    else if (line.is("--baseline"))
      options.baseline = line.value();
    else if (line.is("--pointer"))
      options.pointer = line.value();
    else if (line.is("--watch"))
      options.watch = line.value();
    else if (line.is("--profiles"))
      options.profiles = line.value();
    else if (line.is("--rounds"))
      options.rounds = line.number(1, kMost);
    else if (line.is("--keys"))
      options.keys = line.number(1, kMost);
    else if (line.is("--motions"))
      options.motions = line.number(1, kMost);
    else if (line.is("--block"))
      options.block = line.number(1, kMost);
    else if (line.is("--compositor-pid"))
      options.compositor = line.number(1, kMost);
    else if (line.is("--user"))
      options.user = line.value();
    else if (line.is("--output")) {
      options.outputWidth = line.number(1, 100000);
      options.outputHeight = line.number(1, 100000);
    } else if (line.is("--timeout"))
      options.timeoutSeconds = line.number(1, kMost);
    else
      line.fail();
  }
  if (options.program.empty() || options.baseline.empty() || options.pointer.empty())
    line.fail();
  return options;
}

// The virtual pointer: e2e_wayland_pointer, fed commands on a pipe, each answered once the
// compositor has handled it.
class Pointer {
 public:
  Pointer(const std::string& path, int width, int height) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      die("cannot make the pointer's pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> args = {path, std::to_string(width), std::to_string(height)};
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      die("cannot start " + path);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    commands_ = in[1];
    answers_ = fdopen(out[0], "r");
    if (readLine() != "ready")
      die(path + " made no virtual pointer");
  }
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;
  ~Pointer() {
    close(commands_);
    fclose(answers_);
    stopChild(pid_, 2000);
  }

  void send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        readLine() != "ok")
      die("the virtual pointer did not take '" + command + "'");
  }
  void move(int x, int y) { send("move " + std::to_string(x) + " " + std::to_string(y)); }
  void button(bool press) { send(press ? "down" : "up"); }

 private:
  std::string readLine() {
    char buffer[64];
    if (fgets(buffer, sizeof buffer, answers_) == nullptr)
      return {};
    std::string line(buffer);
    while (!line.empty() && line.back() == '\n')
      line.pop_back();
    return line;
  }

  pid_t pid_ = 0;
  int commands_ = -1;
  FILE* answers_ = nullptr;
};

struct Session {
  SwayIpc ipc;
  WaylandKeyboard keyboard;
  Pointer pointer;
  Options options;
};

struct Program {
  pid_t pid = 0;
  int logFd = -1;
  int x = 0, y = 0;  // where its window's content is on the output
  CallgrindRun callgrind;
  // What it was sent and what it committed, where the tool has wayland-watch; sway then knows
  // the window by the watch's PID.
  std::unique_ptr<WaylandWatch> watch;
};

[[noreturn]] void failProgram(Program& program, const std::string& what) {
  killAndReap(program.pid);
  die(what + "\n" + readAll(program.logFd));
}

// Waits until the program has handled what it was sent (if `expectWork`): with the watch,
// until it has committed its window's surface after the input's event; without, until it has
// woken. Then until it sleeps with its CPU time standing still, and no surface committed, for
// kQuietMs.
void waitQuiet(Program& program, bool expectWork, double timeoutMs = 5000) {
  const double start = nowMs();
  const double cpuAtStart = threadsCpuMs(program.pid);
  double cpu = cpuAtStart, since = start;
  for (;;) {
    usleep(500);
    if (program.watch)
      program.watch->read();
    const double now = nowMs(), cpuNow = threadsCpuMs(program.pid);
    if (cpuNow != cpu) {
      cpu = cpuNow;
      since = now;
    }
    double lastActivity = since;
    bool worked = !expectWork || cpu > cpuAtStart;
    if (program.watch) {
      const WaylandWatch::Told& told = program.watch->told();
      lastActivity = std::max(lastActivity, told.lastCommitMs.value_or(0));
      worked = !expectWork || told.firstCommitMs.has_value();
    }
    if (worked && now - lastActivity >= kQuietMs && mainThreadAsleep(program.pid))
      return;
    if (now - start > timeoutMs) {
      if (!worked)
        failProgram(program, "the program did not wake within " +
                                 std::to_string(static_cast<int>(timeoutMs)) + " ms of an input" +
                                 (program.watch ? " (no commit of its window)" : ""));
      return;
    }
    if (waitpid(program.pid, nullptr, WNOHANG) == program.pid)
      die("the program ended while measured:\n" + readAll(program.logFd));
  }
}

void settle(Program& program, double ms) {
  usleep(static_cast<useconds_t>(ms * 1000));
  waitQuiet(program, false);
}

// Sends an input and waits until it has been handled; returns what the watch told meanwhile.
WaylandWatch::Told sendAndWait(Program& program, const std::function<void()>& send) {
  if (program.watch)
    program.watch->take();
  send();
  waitQuiet(program, true);
  return program.watch ? program.watch->take() : WaylandWatch::Told{};
}

std::string criteria(const Program& program) {
  const pid_t windowPid = program.watch ? program.watch->pid() : program.pid;
  return "[pid=" + std::to_string(windowPid) + "] ";
}

// Starts a program and waits until sway has its window, put at `y`, and it has settled.
Program launch(Session& session, const std::string& path, int y) {
  static int serial = 0;
  Program program;
  std::vector<std::string> settings;
  if (!session.options.watch.empty()) {
    program.watch = std::make_unique<WaylandWatch>(
        session.options.watch,
        "bench-watch-" + std::to_string(getpid()) + "-" + std::to_string(++serial),
        session.ipc.fd());
    settings.push_back(program.watch->displaySetting());
  }
  const ChildProcess child =
      startChild(session.options.instructions ? callgrindCommand(path, program.callgrind)
                                              : std::vector<std::string>{path},
                 session.ipc.fd(), settings);
  program.pid = child.pid;
  program.logFd = child.logFd;
  program.x = kWindowX;
  program.y = y;
  const std::string place =
      "move position " + std::to_string(program.x) + " " + std::to_string(program.y);
  const double deadline = nowMs() + session.options.timeoutSeconds * 1e3;
  while (!session.ipc.command(criteria(program) + place)) {
    if (waitpid(program.pid, nullptr, WNOHANG) == program.pid)
      die(path + " ended before its window showed:\n" + readAll(program.logFd));
    if (nowMs() > deadline)
      failProgram(program, path + " showed no window within " +
                               std::to_string(session.options.timeoutSeconds) + " s");
    usleep(20000);
  }
  settle(program, session.options.instructions ? 3000 : 500);
  return program;
}

// Ends the program; with `keepAs`, its phases' callgrind files are moved to names of their own
// that begin so, the rest removed.
void end(Program& program, const std::string& keepAs = {}) {
  stopChild(program.pid, 5000);
  close(program.logFd);
  if (!keepAs.empty()) {
    for (int dump = 1; dump <= program.callgrind.dumps; ++dump) {
      const std::string from = program.callgrind.out + "." + std::to_string(dump);
      const std::string to = keepAs + "-" + std::to_string(dump) + ".callgrind";
      if (std::rename(from.c_str(), to.c_str()) != 0)
        die("cannot keep " + from + " as " + to);
    }
  }
  removeCallgrindFiles(program.callgrind);
  program.watch.reset();
}

void moveTo(Session& session, const Program& program, int x, int y) {
  session.pointer.move(program.x + x, program.y + y);
}

void click(Session& session, Program& program, int x, int y) {
  moveTo(session, program, x, y);
  session.pointer.button(true);
  session.pointer.button(false);
  settle(program, 100);
}

struct Phase {
  double latencyMs = 0;  // median, from the input's event to the next commit of the window
  double cpuUs = 0, compositorUs = 0, instructions = 0;
  // Per input: the events the program was sent (1 where none is lost), the commits of its
  // window and of other surfaces.
  double events = 0, windowCommits = 0, otherCommits = 0;
};

struct Tally {
  long inputs = 0, events = 0, windowCommits = 0, otherCommits = 0;
  std::vector<double> latencies;
  double cpuMs = 0, compositorMs = 0, instructions = 0;

  Phase result() const {
    Phase phase;
    if (inputs == 0)
      return phase;
    const double count = static_cast<double>(inputs);
    if (!latencies.empty())
      phase.latencyMs = median(latencies);
    phase.cpuUs = cpuMs * 1e3 / count;
    phase.compositorUs = compositorMs * 1e3 / count;
    phase.instructions = instructions / count;
    phase.events = static_cast<double>(events) / count;
    phase.windowCommits = static_cast<double>(windowCommits) / count;
    phase.otherCommits = static_cast<double>(otherCommits) / count;
    return phase;
  }
};

// Runs `count` inputs, each after the previous one has been handled, and adds them to `tally`.
void measureInputs(Session& session, Program& program, int first, int count,
                   const std::function<void(int)>& send, Tally& tally) {
  const pid_t compositor = session.options.compositor;
  InstructionCount instructions(program.pid, program.callgrind);
  const double cpuBefore = threadsCpuMs(program.pid);
  const double compositorBefore = compositor != 0 ? threadsCpuMs(compositor) : 0;
  for (int i = first; i < first + count; ++i) {
    const WaylandWatch::Told told = sendAndWait(program, [&] { send(i); });
    if (told.firstInputMs && told.firstCommitMs)
      tally.latencies.push_back(*told.firstCommitMs - *told.firstInputMs);
    tally.events += told.inputs;
    tally.windowCommits += told.windowCommits;
    tally.otherCommits += told.otherCommits;
  }
  tally.inputs += count;
  tally.cpuMs += threadsCpuMs(program.pid) - cpuBefore;
  if (compositor != 0)
    tally.compositorMs += threadsCpuMs(compositor) - compositorBefore;
  tally.instructions += instructions.stop().value_or(0);
}

using Pair = std::array<Program*, 2>;
using Tallies = std::array<Tally, 2>;
using Block = std::function<void(Program& program, int first, int count, Tally& tally)>;

// Runs a phase on both programs in blocks of inputs, in turns (inTurns).
Tallies alternate(const Pair& pair, const Options& options, int count, const Block& block) {
  return inTurns(pair, options.block, count, block);
}

void focusSlider(Session& session, Program& program) {
  click(session, program, kSliderX, kThumbY);
}

Tallies measureKeys(Session& session, const Pair& pair) {
  return alternate(
      pair, session.options, session.options.keys,
      [&](Program& program, int first, int count, Tally& tally) {
        focusSlider(session, program);
        measureInputs(
            session, program, first, count,
            [&](int i) {
              session.keyboard.tap(i % 2 == 0 ? WaylandKeyboard::kUp : WaylandKeyboard::kDown);
            },
            tally);
        settle(program, kHideMs);
      });
}

struct DragResult {
  Tallies tallies;
  std::array<long, 2> wakeUpsShown{}, wakeUpsIdle{};
};

DragResult measureDrag(Session& session, const Pair& pair) {
  const Options& options = session.options;
  DragResult result;
  const int blocks = (options.motions + options.block - 1) / options.block;
  result.tallies = alternate(
      pair, options, options.motions, [&](Program& program, int first, int count, Tally& tally) {
        moveTo(session, program, kSliderX, kThumbY);
        session.pointer.button(true);
        settle(program, 50);
        measureInputs(
            session, program, first, count,
            [&](int i) {
              moveTo(session, program, kSliderX, kThumbY - (i % 2 == 0 ? kDragReach : 0));
            },
            tally);
        session.pointer.button(false);
        const double released = nowMs();
        if (first / options.block != blocks - 1) {
          settle(program, kHideMs);
          return;
        }
        const int which = &program == pair[0] ? 0 : 1;
        const long atRelease = wakeUps(program.pid);
        usleep(static_cast<useconds_t>(std::max(0.0, released + kHideMs - nowMs()) * 1000));
        const long atHide = wakeUps(program.pid);
        usleep(static_cast<useconds_t>(std::max(0.0, released + kIdleEndMs - nowMs()) * 1000));
        result.wakeUpsShown[which] = atHide - atRelease;
        result.wakeUpsIdle[which] = wakeUps(program.pid) - atHide;
        waitQuiet(program, false);
      });
  return result;
}

struct Round {
  Phase keysLocked, keysUnlocked, dragLocked, dragUnlocked;
  long wakeUpsShown = 0, wakeUpsIdle = 0;
};

std::array<Round, 2> measureRound(Session& session, int number) {
  const Options& options = session.options;
  Program program = launch(session, options.program, kTopY);
  Program baseline = launch(session, options.baseline, kBottomY);
  const Pair pair = {&program, &baseline};
  // What a process does once (glyphs drawn for the first time, the first focus frame) is left
  // out of the phases.
  for (Program* child : pair) {
    focusSlider(session, *child);
    for (int i = 0; i < 10; ++i) {
      sendAndWait(*child, [&] {
        session.keyboard.tap(i % 2 == 0 ? WaylandKeyboard::kUp : WaylandKeyboard::kDown);
      });
    }
    moveTo(session, *child, kSliderX, kThumbY);
    session.pointer.button(true);
    for (int i = 0; i < 10; ++i) {
      sendAndWait(*child, [&] {
        moveTo(session, *child, kSliderX, kThumbY - (i % 2 == 0 ? kDragReach : 0));
      });
    }
    session.pointer.button(false);
    settle(*child, kHideMs);
  }
  const Tallies keysLocked = measureKeys(session, pair);
  const DragResult locked = measureDrag(session, pair);
  for (Program* child : pair)
    click(session, *child, kLockX, kLockY);
  const Tallies keysUnlocked = measureKeys(session, pair);
  const DragResult unlocked = measureDrag(session, pair);
  std::array<Round, 2> rounds;
  for (int which = 0; which < 2; ++which) {
    Round& round = rounds[which];
    round.keysLocked = keysLocked[which].result();
    round.keysUnlocked = keysUnlocked[which].result();
    round.dragLocked = locked.tallies[which].result();
    round.dragUnlocked = unlocked.tallies[which].result();
    round.wakeUpsShown = std::max(locked.wakeUpsShown[which], unlocked.wakeUpsShown[which]);
    round.wakeUpsIdle = std::max(locked.wakeUpsIdle[which], unlocked.wakeUpsIdle[which]);
  }
  const bool keep = options.instructions && !options.profiles.empty();
  const std::string prefix = options.profiles + "/" + std::to_string(number) + "-";
  end(program, keep ? prefix + "larkspur-eq" : "");
  end(baseline, keep ? prefix + "plain-widgets" : "");
  return rounds;
}

using Field = std::function<double(const Round&)>;

void printReport(const std::vector<Round>& program, const std::vector<Round>& baseline,
                 const Options& options) {
  std::printf(
      "\ninput benchmark on Wayland (sway): larkspur-eq against the plain widgets, %d rounds: the\n"
      "median of the rounds for each program, and the median of the two programs' ratios in\n"
      "each round (in brackets the middle half of those ratios)\n"
      "%d keys, %d drag motions per round, in turns of %d; each input waits for the last one's\n"
      "to be handled\n\n",
      options.rounds, options.keys, options.motions, options.block);
  std::printf("  %-34s %10s %10s\n", "", "larkspur", "plain");
  struct Row {
    const char* name;
    const char* unit;
    Field field;
    bool instructions;
  };
  const std::vector<Row> rows = {
      {"key latency, lock off", "ms", [](const Round& r) { return r.keysUnlocked.latencyMs; },
       false},
      {"key latency, lock on", "ms", [](const Round& r) { return r.keysLocked.latencyMs; }, false},
      {"drag latency, lock off", "ms", [](const Round& r) { return r.dragUnlocked.latencyMs; },
       false},
      {"drag latency, lock on", "ms", [](const Round& r) { return r.dragLocked.latencyMs; }, false},
      {"CPU per key, lock off", "us", [](const Round& r) { return r.keysUnlocked.cpuUs; }, false},
      {"CPU per key, lock on", "us", [](const Round& r) { return r.keysLocked.cpuUs; }, false},
      {"CPU per drag motion, lock off", "us", [](const Round& r) { return r.dragUnlocked.cpuUs; },
       false},
      {"CPU per drag motion, lock on", "us", [](const Round& r) { return r.dragLocked.cpuUs; },
       false},
      {"compositor CPU per key, lock off", "us",
       [](const Round& r) { return r.keysUnlocked.compositorUs; }, false},
      {"compositor CPU per key, lock on", "us",
       [](const Round& r) { return r.keysLocked.compositorUs; }, false},
      {"compositor CPU per drag, lock off", "us",
       [](const Round& r) { return r.dragUnlocked.compositorUs; }, false},
      {"key events per key sent, lock off", "",
       [](const Round& r) { return r.keysUnlocked.events; }, false},
      {"window commits per key, lock off", "",
       [](const Round& r) { return r.keysUnlocked.windowCommits; }, false},
      {"other surfaces' commits per key", "",
       [](const Round& r) { return r.keysUnlocked.otherCommits + r.keysLocked.otherCommits; },
       false},
      {"window commits per drag motion", "",
       [](const Round& r) { return r.dragUnlocked.windowCommits; }, false},
      {"wake-ups after a drag, value shown", "",
       [](const Round& r) { return static_cast<double>(r.wakeUpsShown); }, false},
      {"wake-ups after a drag, then idle", "",
       [](const Round& r) { return static_cast<double>(r.wakeUpsIdle); }, false},
      {"instructions per key, lock off", "",
       [](const Round& r) { return r.keysUnlocked.instructions; }, true},
      {"instructions per key, lock on", "",
       [](const Round& r) { return r.keysLocked.instructions; }, true},
      {"instructions per drag, lock off", "",
       [](const Round& r) { return r.dragUnlocked.instructions; }, true},
      {"instructions per drag, lock on", "",
       [](const Round& r) { return r.dragLocked.instructions; }, true},
  };
  for (const Row& row : rows) {
    if (row.instructions != options.instructions)
      continue;
    if (options.compositor == 0 && std::strncmp(row.name, "compositor", 10) == 0)
      continue;
    const bool fromWatch = std::strstr(row.name, "latency") != nullptr ||
                           std::strstr(row.name, "commits") != nullptr ||
                           std::strstr(row.name, "events") != nullptr;
    if (options.watch.empty() && fromWatch)
      continue;
    std::vector<double> a, b;
    for (size_t i = 0; i < program.size(); ++i) {
      a.push_back(row.field(program[i]));
      b.push_back(row.field(baseline[i]));
    }
    printPairedFigure(row.name, row.unit, a, b, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  for (const std::string& path : {options.program, options.baseline, options.pointer}) {
    if (access(path.c_str(), X_OK) != 0)
      die(path + " is not an executable");
  }
  setChildPlatform("wayland");
  setChildUser(options.user);
  Session session{SwayIpc(), WaylandKeyboard(),
                  Pointer(options.pointer, options.outputWidth, options.outputHeight), options};

  // One round first, not counted: it fills the page cache and the compositor's caches, which
  // would otherwise be charged to whichever program ran first.
  if (!options.instructions) {
    session.options.keys = session.options.motions = session.options.block = 20;
    measureRound(session, 0);
    session.options = options;
  }
  std::vector<Round> program, baseline;
  for (int round = 0; round < options.rounds; ++round) {
    std::fprintf(stderr, "round %d/%d\n", round + 1, options.rounds);
    const std::array<Round, 2> measured = measureRound(session, round + 1);
    program.push_back(measured[0]);
    baseline.push_back(measured[1]);
  }
  printReport(program, baseline, options);
  return 0;
}
