#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

// What the kernel tells of another process, read from /proc while it runs.

// CPU time of the process's live threads in milliseconds, from the scheduler's own accounting
// (nanoseconds); a thread that ends in between takes its share with it, which the programs'
// short-lived helper threads make negligible.
double threadsCpuMs(pid_t pid);

// CPU time of the whole process, the ended threads included. The utime and stime fields of
// /proc/<pid>/stat hold the same sum but only in 10 ms ticks, too coarse for start-ups of a few
// hundred milliseconds.
std::optional<double> processCpuMs(pid_t pid);

// Voluntary context switches of all threads: each is a sleep, so each is a wake-up later.
long wakeUps(pid_t pid);

// A field of /proc/<pid>/status in KiB ("VmRSS:", "VmHWM:"); -1 if it cannot be read.
long statusKiB(pid_t pid, const char* field);

// True while the process's main thread waits (in the event loop's poll, for the programs here).
bool mainThreadAsleep(pid_t pid);

}  // namespace bench
