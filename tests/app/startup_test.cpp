// The program's first step: floating-point arithmetic that never stops the program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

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
