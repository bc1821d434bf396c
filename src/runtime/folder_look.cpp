/*
 * Goes through a folder's entries within a time limit, passing each to the caller's function, with
 * a type test to sort out entries cheaply.
 */
#include "runtime/folder_look.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/end_request.h"

bool ScanFolder(const TWalkedPath& target, TSaveClock::time_point deadline,
                const std::function<void(const dirent&)>& visit) {
  // The target's descriptor is O_PATH and cannot list entries, so the folder is opened anew
  // through it.
  const int fd = ::openat(target.Folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return true;
  }
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return true;
  }
  deadline = std::min(deadline, TSaveClock::now() + SaveFileCalls().LookTime);
  bool complete = true;
  try {
    for (unsigned count = 1; const dirent* entry = ::readdir(folder); ++count) {
      visit(*entry);
      // Clock and stop requests are checked once per 256 entries; a folder of 255 is read whole.
      if (count % 256 == 0) {
        StopIfAsked();
        if (TSaveClock::now() >= deadline) {
          complete = false;
          break;
        }
      }
    }
  } catch (...) {
    ::closedir(folder);
    throw;
  }
  ::closedir(folder);
  return complete;
}

bool MayBeFile(const dirent& entry) {
  return entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN;
}
