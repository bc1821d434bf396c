#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

// A program run under callgrind, its instructions counted phase by phase.
struct CallgrindRun {
  std::string out;  // where callgrind writes; empty for a program not under callgrind
  int dumps = 0;    // callgrind numbers its dumps from 1 in each process
};

// The command line that runs `path` under callgrind, writing to a file of its own, named in `run`.
std::vector<std::string> callgrindCommand(const std::string& path, CallgrindRun& run);

// Removes what callgrind wrote for the run.
void removeCallgrindFiles(const CallgrindRun& run);

// Instructions counted by callgrind over a phase: the counters are zeroed at its start and
// dumped at its end; the dump holds what the phase ran, the idle waits between inputs costing
// next to nothing. Counts nothing for a program not under callgrind.
class InstructionCount {
 public:
  InstructionCount(pid_t pid, CallgrindRun& run);
  // The instructions since the start; none if they could not be read.
  std::optional<double> stop();

 private:
  bool control(const std::string& what) const;

  pid_t pid_;
  CallgrindRun& run_;
};

}  // namespace bench
