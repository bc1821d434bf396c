/*
 * Turns the command line into an Options, starting from the defaults and overwriting a field for
 * each option named, so a repeated option keeps its last value. CommandLine does the walking and
 * the number checks; the rules added here are the limits, the words allowed for --memory-of, the
 * order of the memory steps and the two required paths. A mistake ends the tool, so the caller
 * never sees a half-filled result.
 */
#include "input/input_options.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "common/command_line.h"

using namespace bench;

namespace {

constexpr const char* kUsage =
    "usage: measure_input --program PATH --baseline PATH [--rounds N] [--keys N]\n"
    "                     [--motions N] [--exposes N] [--block N]\n"
    "                     [--memory-steps N,N...|none]\n"
    "                     [--memory-of program|baseline|both] [--xserver-pid PID]\n"
    "                     [--instructions] [--timeout SECONDS]\n"
    "Runs in an X session with a window manager (scripts/bench-input sets it up).\n";

}  // namespace

Options parseOptions(int argc, char** argv) {
  // Ten million fits in an int, so the narrowing cast in wholeNumber() keeps the value.
  constexpr long kMost = 10'000'000;
  Options options;
  CommandLine line(argc, argv, kUsage);
  while (line.next()) {
    if (line.is("--instructions")) {
      options.instructions = true;
    } else if (line.is("--program")) {
      options.program = line.value();
    } else if (line.is("--baseline")) {
      options.baseline = line.value();
    } else if (line.is("--rounds")) {
      options.rounds = line.number(0, kMost);  // 0: the memory alone
    } else if (line.is("--keys")) {
      options.keys = line.number(1, kMost);
    } else if (line.is("--motions")) {
      options.motions = line.number(1, kMost);
    } else if (line.is("--exposes")) {
      options.exposes = line.number(1, kMost);
    } else if (line.is("--block")) {
      options.block = line.number(1, kMost);
    } else if (line.is("--timeout")) {
      options.timeoutSeconds = line.number(1, kMost);
    } else if (line.is("--xserver-pid")) {
      options.xserver = line.number(1, kMost);
    } else if (line.is("--memory-of")) {
      options.memoryOf = line.value();
      if (options.memoryOf != "program" && options.memoryOf != "baseline" &&
          options.memoryOf != "both")
        line.fail();
    } else if (line.is("--memory-steps")) {
      const std::string value = line.value();
      // The defaults go first, so "none" leaves the list empty, which makes the tool skip the
      // memory measurement.
      options.memorySteps.clear();
      if (value != "none") {
        std::istringstream list(value);
        std::string item;
        while (std::getline(list, item, ',')) {
          const std::optional<int> steps = wholeNumber(item, 1, kMost);
          if (!steps)
            line.fail();
          options.memorySteps.push_back(*steps);
        }
        // The steps are running totals within one process: "100,500" means 100 key steps and then
        // 400 more, so a smaller number cannot follow a larger one.
        if (!std::is_sorted(options.memorySteps.begin(), options.memorySteps.end()))
          line.fail();
      }
    } else {
      line.fail();
    }
  }
  // This has to wait until the loop is over, as the options may come in any order.
  if (options.program.empty() || options.baseline.empty())
    line.fail();
  return options;
}
