/*
 * Reads another process's CPU time, context switches, memory and state from /proc and its CPU
 * clock. The per-thread sums go through forEachThread(), where a thread or process that is gone
 * adds nothing, so a sum of 0 may also mean that nothing could be read. The sums are running
 * totals: the cost of a phase is the difference between two readings.
 */
#include "common/process_sampling.h"

#include <dirent.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace bench {

namespace {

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

}  // namespace

double threadsCpuMs(pid_t pid) {
  double total = 0;
  forEachThread(pid, [&](const std::string& thread) {
    // The first number in schedstat is the thread's time on a CPU, in nanoseconds.
    std::ifstream stat(thread + "/schedstat");
    double ns = 0;
    if (stat >> ns)
      total += ns;
  });
  return total / 1e6;
}

std::optional<double> processCpuMs(pid_t pid) {
  clockid_t clock{};
  if (clock_getcpuclockid(pid, &clock) != 0)
    return std::nullopt;
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0)
    return std::nullopt;
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long wakeUps(pid_t pid) {
  long total = 0;
  forEachThread(pid, [&](const std::string& thread) {
    std::ifstream status(thread + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // Matching at the very start keeps out the nonvoluntary_ctxt_switches line, which contains
      // the same words; 24 is the length of the prefix.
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

bool mainThreadAsleep(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself hold a ')', so the last one is taken:
  // in "7 (a) b) S 1" the state is two characters after it.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

}  // namespace bench
