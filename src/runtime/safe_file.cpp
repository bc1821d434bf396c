#include "runtime/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "runtime/atomic_save.h"
#include "runtime/end_request.h"
#include "runtime/exceptions.h"
#include "runtime/file_attributes.h"
#include "runtime/file_walk.h"
#include "runtime/in_place_save.h"
#include "runtime/os_error.h"
#include "runtime/save_temporary.h"
#include "runtime/save_writes.h"

namespace {

// Saves to the file that the walk found, choosing the way: atomic where a new file can be given
// everything the old one has, else in place. Returns nothing, having changed nothing, when the
// file was replaced by another program meanwhile: the caller walks the path again.
std::optional<TSaveWay> SaveOnce(const TWalkedPath& target, std::string_view content,
                                 TSaveClock::time_point deadline) {
  if (target.Exists) {
    if (S_ISDIR(target.Status.st_mode)) {
      FailWithOsError(EISDIR);
    }
    if (!S_ISREG(target.Status.st_mode)) {
      throw TFileStepError{kNotARegularFile};
    }
    if (::faccessat(target.Folder.Get(), target.Name.c_str(), W_OK, AT_EACCESS) != 0) {
      FailWithOsError(errno);
    }
  }
  CheckFileSizeLimit(content.size());
  if (!target.Exists) {
    SaveAtomically(target, content, nullptr);
    return TSaveWay::Atomic;
  }

  if (target.Status.st_nlink == 1) {
    TFileDescriptor file(
        ::openat(target.Folder.Get(), target.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    TFileAttributes attributes;
    struct stat status {};
    if (file.Get() >= 0 && ::fstat(file.Get(), &status) == 0 &&
        status.st_ino == target.Status.st_ino && status.st_dev == target.Status.st_dev &&
        ReadAttributes(file.Get(), attributes) && SaveAtomically(target, content, &attributes)) {
      return TSaveWay::Atomic;
    }
  }
  if (!SaveInPlace(target, content, deadline)) {
    return std::nullopt;
  }
  return TSaveWay::InPlace;
}

TSaveWay Save(const std::string& fileName, std::string_view content) {
  // Another program may replace the file between the walk and the save's lock on it; the save
  // then goes to the file that is there now. A file replaced again and again fails in the end.
  // Everything the save waits for (other programs' locks and leases, the looks through the
  // folder) shares one deadline over all the walks (SaveFileCalls().SaveBound, 10 s): an owner
  // who replaces the file just before each wait would end cannot hold the save for longer.
  const TSaveClock::time_point deadline = TSaveClock::now() + SaveFileCalls().SaveBound;
  return WalkAgainWhileReplaced([&]() -> std::optional<TSaveWay> {
    StopIfAsked();
    const TWalkedPath target = WalkPath(fileName);
    RemoveStaleTemporaries(target, deadline);
    return SaveOnce(target, content, deadline);
  });
}

[[noreturn]] __attribute__((noinline)) void ThrowCannotSave(const std::string& fileName,
                                                            const std::string& reason) {
  throw EInOutError(FileErrorMessage("save", fileName, reason));
}

}  // namespace

TSaveWay SaveFileSafely(const std::string& fileName, std::string_view content) {
  try {
    return Save(fileName, content);
  } catch (const TFileStepError& error) {
    ThrowCannotSave(fileName, error.Reason);
  }
}
