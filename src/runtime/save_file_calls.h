#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

// The clock of a save's deadline and of its looks through a folder.
using TSaveClock = std::chrono::steady_clock;

// The system calls through which a save writes and flushes, whether it may use unnamed
// temporary files, and how long it waits. Tests replace them to act as a broken, older or slower
// file system would; the program itself never changes them.
struct TSaveFileCalls {
  ssize_t (*Write)(int fd, const void* data, std::size_t size);
  int (*Fsync)(int fd);
  bool UnnamedTemporaries;
  // How long a whole save may wait for other programs' locks and leases (10 s), and how long
  // one look through a folder for hidden files may take (1 s).
  std::chrono::milliseconds SaveBound;
  std::chrono::milliseconds LookTime;
};
TSaveFileCalls& SaveFileCalls();
