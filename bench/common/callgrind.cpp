/*
 * Counts the instructions a program runs in one phase under valgrind's callgrind.
 * callgrindCommand() names the output file in the run, constructing an InstructionCount zeroes the
 * child's counters, and stop() asks for a dump and polls the file it makes for the total. With an
 * empty output name, counting and removal do nothing.
 */
#include "common/callgrind.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/child_process.h"

namespace bench {

std::vector<std::string> callgrindCommand(const std::string& path, CallgrindRun& run) {
  static int serial = 0;
  // PID and serial keep runs apart: the second run of a tool `t` with PID 70 writes
  // /tmp/t.70.2.callgrind.
  run.out = "/tmp/" + std::string(program_invocation_short_name) + "." + std::to_string(getpid()) +
            "." + std::to_string(++serial) + ".callgrind";
  return {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + run.out, path};
}

void removeCallgrindFiles(const CallgrindRun& run) {
  if (run.out.empty())
    return;
  std::remove(run.out.c_str());
  for (int dump = 1; dump <= run.dumps; ++dump)
    std::remove((run.out + "." + std::to_string(dump)).c_str());
}

InstructionCount::InstructionCount(pid_t pid, CallgrindRun& run) : pid_(pid), run_(run) {
  if (!run.out.empty())
    control("--zero");
}

std::optional<double> InstructionCount::stop() {
  if (run_.out.empty())
    return std::nullopt;
  const std::string name = "phase" + std::to_string(++run_.dumps);
  if (!control("--dump=" + name))
    return std::nullopt;
  // callgrind writes one file per dump, numbered in order.
  std::optional<double> total;
  // The file can lag behind the command, so it is opened afresh up to 50 times, 100 ms apart:
  // about 5 s before giving up.
  for (int attempt = 0; attempt < 50 && !total; ++attempt) {
    std::ifstream dump(run_.out + "." + std::to_string(run_.dumps));
    std::string line;
    while (std::getline(dump, line)) {
      if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
        // strtod skips the blank after the colon: "totals: 1234" gives 1234.
        total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        break;
      }
    }
    if (!total)
      usleep(100000);
  }
  return total;
}

bool InstructionCount::control(const std::string& what) const {
  // As the child's user: callgrind_control finds the process by files named after its user.
  std::string command;
  for (const std::string& word : childUserCommand())
    command += word + " ";
  command += "callgrind_control " + what + " " + std::to_string(pid_) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace bench
