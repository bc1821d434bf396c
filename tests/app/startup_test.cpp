// The program's first steps: floating-point arithmetic that never stops the program, and one
// line on standard error when the toolkit ends the process because its display went away.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/startup.h"

namespace {

// How a child ends when its arithmetic traps.
constexpr int kTrapped = 99;

// Runs `body` in a child process and returns its exit code: a trap must not take the test
// runner with it.
int ExitCodeOfChild(void (*body)()) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGFPE, [](int) { _exit(kTrapped); });
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

volatile double zero = 0.0;
volatile double huge = std::numeric_limits<double>::max();

void ArithmeticThatWouldTrap() {
  volatile double sink = 1.0 / zero;
  sink = zero / zero;
  sink = huge * 10.0;
  sink = std::log10(-1.0);
  (void)sink;
}

}  // namespace

TEST(SetUpFloatingPoint, UndoesTrapsRoundingAndFlagsLeftBySomeoneElse) {
  // Without the set-up the arithmetic traps, so the check below catches a set-up that does not
  // unmask.
  EXPECT_EQ(kTrapped, ExitCodeOfChild([] {
              feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
              ArithmeticThatWouldTrap();
            }));

  EXPECT_EQ(0, ExitCodeOfChild([] {
              feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
              std::fesetround(FE_UPWARD);
              SetUpFloatingPoint();
              if (fegetexcept() != 0 || std::fegetround() != FE_TONEAREST ||
                  std::fetestexcept(FE_ALL_EXCEPT) != 0) {
                _exit(2);
              }
              ArithmeticThatWouldTrap();
              if (!std::isinf(1.0 / zero) || !std::isnan(zero / zero))
                _exit(3);
              // Halves go to the even neighbour under rounding to nearest, not up.
              if (std::nearbyint(2.5) != 2.0)
                _exit(4);
            }));
}

namespace {

// Runs `body` in a child process and returns its exit code and what it wrote on standard error.
std::pair<int, std::string> EndOfChild(void (*body)()) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return {-1, {}};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    body();
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string written;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    written.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, written};
}

// What the X library does after the toolkit's warning when its connection breaks in the middle
// of one of its calls: print its own lines, then exit(1).
[[noreturn]] void XLibraryEnd() {
  const char lines[] =
      "XIO:  fatal IO error 2 (No such file or directory) on X server \":1\"\n"
      "      after 382 requests (367 known processed) with 0 events remaining.\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, lines, sizeof lines - 1);
  std::exit(1);
}

}  // namespace

TEST(TToolkitEndGuard, ALostDisplayEndsWithOneLineThatSaysWhy) {
  // Both ways the toolkit notices the broken connection: its event reader, and the X library's
  // error handler, which would print lines of its own if the program let it go on.
  auto [readerCode, readerLines] = EndOfChild([] {
    QuietToolkitMessages("/usr/bin/larkspur-eq");
    TToolkitEndGuard guard;
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    std::exit(1);
  });
  EXPECT_EQ(0, readerCode);
  EXPECT_EQ("larkspur-eq: The X11 connection broke (error 1). Did the X11 server die?\n",
            readerLines);

  auto [xlibCode, xlibLines] = EndOfChild([] {
    QuietToolkitMessages("/usr/bin/larkspur-eq");
    TToolkitEndGuard guard;
    qWarning("The X11 connection broke: I/O error (code 1)");
    XLibraryEnd();
  });
  EXPECT_EQ(0, xlibCode);
  EXPECT_EQ("larkspur-eq: The X11 connection broke: I/O error (code 1)\n", xlibLines);

  // Other warnings only keep their text for later; the program goes on.
  auto [goesOnCode, goesOnLines] = EndOfChild([] {
    QuietToolkitMessages("/usr/bin/larkspur-eq");
    TToolkitEndGuard guard;
    qWarning("QFont::setPointSize: Point size <= 0 (0), must be greater than 0");
    _exit(7);
  });
  EXPECT_EQ(7, goesOnCode);
  EXPECT_EQ("", goesOnLines);
}

TEST(TToolkitEndGuard, ALostCompositorEndsWithOneLineThatSaysWhy) {
  // The Wayland platform warns, then ends the process with _exit(1), past the exit handlers.
  struct TCase {
    void (*body)();
    const char* line;
  };
  const TCase cases[] = {
      {[] {
         QuietToolkitMessages("/usr/bin/larkspur-eq");
         TToolkitEndGuard guard;
         qWarning("The Wayland connection broke. Did the Wayland compositor die?");
         _exit(1);
       },
       "larkspur-eq: The Wayland connection broke. Did the Wayland compositor die?\n"},
      {[] {
         QuietToolkitMessages("/usr/bin/larkspur-eq");
         TToolkitEndGuard guard;
         qWarning("The Wayland connection experienced a fatal error: Protocol error");
         _exit(1);
       },
       "larkspur-eq: The Wayland connection experienced a fatal error: Protocol error\n"},
      // The toolkit's event thread and the main thread may find the connection broken at the
      // same moment, and both warn.
      {[] {
         QuietToolkitMessages("/usr/bin/larkspur-eq");
         TToolkitEndGuard guard;
         static std::latch bothReady(2);
         const auto warn = [] {
           bothReady.arrive_and_wait();
           qWarning("The Wayland connection broke. Did the Wayland compositor die?");
         };
         std::thread eventThread(warn);
         warn();
         eventThread.join();
         _exit(1);
       },
       "larkspur-eq: The Wayland connection broke. Did the Wayland compositor die?\n"},
  };
  for (const TCase& c : cases) {
    auto [code, lines] = EndOfChild(c.body);
    EXPECT_EQ(0, code) << c.line;
    EXPECT_EQ(c.line, lines);
  }
}

TEST(QuietToolkitMessages, NoCompositorNamesTheOneAskedFor) {
  // What the toolkit says when no compositor answers: a message without a category, then the
  // fatal one that would send the user to reinstall the program.
  struct TCase {
    const char* waylandDisplay;  // nullptr: not set
    const char* line;
  };
  const TCase cases[] = {
      {"wayland-9", "larkspur-eq: could not connect to the Wayland compositor \"wayland-9\"\n"},
      {nullptr,
       "larkspur-eq: could not connect to the Wayland compositor \"wayland-0\" (WAYLAND_DISPLAY "
       "is not set)\n"},
      {"", "larkspur-eq: could not connect to a Wayland compositor (WAYLAND_DISPLAY is empty)\n"},
  };
  for (const TCase& c : cases) {
    if (c.waylandDisplay != nullptr)
      setenv("WAYLAND_DISPLAY", c.waylandDisplay, 1);
    else
      unsetenv("WAYLAND_DISPLAY");
    auto [code, lines] = EndOfChild([] {
      QuietToolkitMessages("/usr/bin/larkspur-eq");
      qCritical("Failed to create wl_display (No such file or directory)");
      qFatal(
          "This application failed to start because no Qt platform plugin could be "
          "initialized. Reinstalling the application may fix this problem.");
    });
    EXPECT_EQ(0, code) << c.line;
    EXPECT_EQ(c.line, lines);
  }
  unsetenv("WAYLAND_DISPLAY");
}

TEST(QuietToolkitMessages, RulesForTheToolkitsMessagesLetThemThrough) {
  struct TCase {
    const char* rules;  // nullptr: not set
    const char* lines;
  };
  const TCase cases[] = {
      {nullptr, ""},
      {"", ""},
      {"*.warning=true",
       "QObject::disconnect: No such slot QFileDialog::_q_autoCompleteFileName(QString)\n"},
  };
  for (const TCase& c : cases) {
    if (c.rules != nullptr)
      setenv("QT_LOGGING_RULES", c.rules, 1);
    else
      unsetenv("QT_LOGGING_RULES");
    auto [code, lines] = EndOfChild([] {
      QuietToolkitMessages("/usr/bin/larkspur-eq");
      qWarning("QObject::disconnect: No such slot QFileDialog::_q_autoCompleteFileName(QString)");
      _exit(3);
    });
    EXPECT_EQ(3, code) << (c.rules ? c.rules : "(not set)");
    EXPECT_EQ(c.lines, lines) << (c.rules ? c.rules : "(not set)");
  }
  unsetenv("QT_LOGGING_RULES");
}
