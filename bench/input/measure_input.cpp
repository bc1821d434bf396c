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

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/callgrind.h"
#include "common/child_process.h"
#include "common/process_sampling.h"
#include "common/statistics.h"
#include "common/turns.h"
#include "common/x_input.h"
#include "common/x_measuring.h"
#include "input/input_options.h"
#include "input/watched_program.h"

namespace {

using namespace bench;

// Places in the window (client coordinates), the same in both programs: the first left slider
// (x 12..32, y 38..157, its thumb in the middle at 0 dB) and the lock box.
constexpr int kSliderX = 22;
constexpr int kThumbY = 98;
constexpr int kDragReach = 12;  // pixels up from the thumb's centre: a few positions
constexpr int kLockX = 20;
constexpr int kLockY = 392;
// The value beside the thumb hides a second after the last change; wake-ups are counted up to
// this long after a release, and those after kHideMs are the idle ones.
constexpr double kHideMs = 1500;
constexpr double kIdleEndMs = 4500;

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

  Phase result() const {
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
void measureInputs(XInput& x, WatchedProgram& child, const Options& options, int first, int count,
                   const std::function<double(int)>& send, Tally& tally) {
  InstructionCount instructions(child.pid, child.callgrind);
  const double cpuBefore = threadsCpuMs(child.pid);
  const double serverBefore = options.xserver != 0 ? threadsCpuMs(options.xserver) : 0;
  for (int i = first; i < first + count; ++i) {
    const double sent = send(i);
    const Drawn drawn = waitQuiet(x, child, true);
    tally.latencies.push_back(*drawn.firstMs - sent);
    tally.notifies += drawn.notifies;
  }
  tally.cpuMs += threadsCpuMs(child.pid) - cpuBefore;
  if (options.xserver != 0)
    tally.serverMs += threadsCpuMs(options.xserver) - serverBefore;
  tally.instructions += instructions.stop().value_or(0);
}

// The two programs of a round, both running, side by side.
using Pair = std::array<WatchedProgram*, 2>;
using Tallies = std::array<Tally, 2>;

// A block of a phase on one program: its inputs first..first+count-1.
using Block = std::function<void(WatchedProgram& child, int first, int count, Tally& tally)>;

// Runs a phase on both programs in blocks of inputs, in turns (inTurns).
Tallies alternate(const Pair& pair, const Options& options, int count, const Block& block) {
  return inTurns(pair, options.block, count, block);
}

// Gives the keyboard to the first left slider, without moving its thumb.
void focusSlider(XInput& x, WatchedProgram& child) {
  click(x, child, kSliderX, kThumbY);
  settle(x, child, 100);
}

// Waits out what a program draws on its own after its inputs (the value beside the thumb hides
// a second after the last change), so that the X server's part of it is not charged to the
// other program's next block.
void settleDown(XInput& x, WatchedProgram& child) {
  settle(x, child, kHideMs);
}

Tallies measureKeys(XInput& x, const Pair& pair, const Options& options) {
  return alternate(pair, options, options.keys,
                   [&](WatchedProgram& child, int first, int count, Tally& tally) {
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

DragResult measureDrag(XInput& x, const Pair& pair, const Options& options) {
  DragResult result;
  const int blocks = (options.motions + options.block - 1) / options.block;
  result.tallies =
      alternate(pair, options, options.motions,
                [&](WatchedProgram& child, int first, int count, Tally& tally) {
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
                  // The last motion went back to where the press was: the thumb lets go where it
                  // was taken.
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
Tallies measureExposes(XInput& x, const Pair& pair, const Options& options) {
  std::array<Window, 2> covers{};
  for (int which = 0; which < 2; ++which) {
    const WatchedProgram& child = *pair[which];
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x.display, DefaultScreen(x.display));
    covers[which] = XCreateWindow(x.display, x.root, child.rootX, child.rootY, child.width,
                                  child.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
  }
  const Tallies tallies = alternate(pair, options, options.exposes,
                                    [&](WatchedProgram& child, int first, int count, Tally& tally) {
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

std::array<Round, 2> measureRound(XInput& x, const Subject& programSubject,
                                  const Subject& baselineSubject, const Options& options) {
  WatchedProgram program =
      launch(x, programSubject.path, options.instructions, options.timeoutSeconds);
  WatchedProgram baseline =
      launch(x, baselineSubject.path, options.instructions, options.timeoutSeconds);
  placeApart(x, program, baseline, options.timeoutSeconds);
  const Pair pair = {&program, &baseline};
  // What a process does once (glyphs drawn for the first time, the first focus frame) is left
  // out of the phases: a few keys and motions first, not measured.
  for (WatchedProgram* child : pair) {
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
  for (WatchedProgram* child : pair) {
    click(x, *child, kLockX, kLockY);
    settle(x, *child, 100);
  }
  const Tallies keysUnlocked = measureKeys(x, pair, options);
  const DragResult unlocked = measureDrag(x, pair, options);
  const Tallies exposes = measureExposes(x, pair, options);
  for (int which = 0; which < 2; ++which) {
    Round& round = rounds[which];
    round.keysLocked = keysLocked[which].result();
    round.dragLocked = locked.tallies[which].result();
    round.keysUnlocked = keysUnlocked[which].result();
    round.dragUnlocked = unlocked.tallies[which].result();
    round.wakeUpsShown = std::max(locked.wakeUpsShown[which], unlocked.wakeUpsShown[which]);
    round.wakeUpsIdle = std::max(locked.wakeUpsIdle[which], unlocked.wakeUpsIdle[which]);
    round.exposes = exposes[which].result();
  }
  for (WatchedProgram* child : pair)
    checkPlace(x, *child);
  end(x, program);
  end(x, baseline);
  return rounds;
}

// The resident set after each number of key steps: Up on one slider, Tab, Up on the next,
// Shift+Tab, then Down on both the same way, so that no two keys in a row are on one slider.
// Keys go in batches without waiting for each frame, as a fast typist's would.
std::vector<long> measureMemory(XInput& x, const std::string& path, const Options& options) {
  WatchedProgram child = launch(x, path, options.instructions, options.timeoutSeconds);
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
  std::vector<double> a, b;
  for (size_t i = 0; i < program.rounds.size(); ++i) {
    a.push_back(field(program.rounds[i]));
    b.push_back(field(baseline.rounds[i]));
  }
  printPairedFigure(name, unit, a, b, target);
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

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  Subject program{"larkspur-eq", options.program, {}, {}};
  Subject baseline{"plain widgets", options.baseline, {}, {}};
  for (const Subject* subject : {&program, &baseline}) {
    if (access(subject->path.c_str(), X_OK) != 0)
      die(subject->path + " is not an executable");
  }

  XInput x = openXInput();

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
