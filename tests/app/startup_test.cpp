// The program's first steps: floating-point arithmetic that never stops the program, and the
// decimal separator of the user's locale read with the process's locale left as it was.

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
#include "components/national_settings.h"
#include "locale_environment.h"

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

TEST(NationalDecimalSeparator, ComesFromTheLocaleTheEnvironmentNames) {
  const GermanLocale german;
  ASSERT_FALSE(german.Name().empty()) << "no German locale, and localedef could not make one";
  const std::string de = german.Name();
  const struct {
    const char* name;
    std::string lcAll, lcNumeric, lang;
    char separator;
  } cases[] = {
      {"nothing set", "", "", "", '.'},
      {"C", "C", "", "", '.'},
      {"German in LC_ALL", de, "", "", ','},
      {"German in LC_NUMERIC", "", de, "C", ','},
      {"German in LANG", "", "", de, ','},
      {"LC_ALL wins over LC_NUMERIC", "C", de, "", '.'},
      {"LC_NUMERIC wins over LANG", "", "C", de, '.'},
      {"a locale that does not exist", "xx_XX.UTF-8", "", "", '.'},
  };
  const std::string processLocale = std::setlocale(LC_NUMERIC, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocaleEnvironment environment;
    LocaleEnvironment::Set("LC_ALL", c.lcAll);
    LocaleEnvironment::Set("LC_NUMERIC", c.lcNumeric);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(NationalDecimalSeparator(), c.separator);
    // The process's own locale is left as it was.
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), processLocale);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  }
}
