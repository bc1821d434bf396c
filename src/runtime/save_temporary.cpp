#include "runtime/save_temporary.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "runtime/folder_look.h"
#include "runtime/hidden_names.h"
#include "runtime/new_file_mode.h"
#include "runtime/os_error.h"
#include "runtime/save_writes.h"

namespace {

// A save that finds its new hidden file locked by another process, again and again, gives up.
// Only a process of the same user (or root) can open the file before the save holds it.
constexpr const char* kTemporaryTaken = "Another program kept taking the save's hidden files";

// A file could not be made in the folder. "Permission denied" alone would seem to speak of the
// file the user named, which may well be writable; where the folder is the cause, it says so.
[[noreturn]] void FailToCreateIn(int dir, int error) {
  if (error == EACCES && ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    throw TFileStepError{OsErrorText(EACCES) + " (the folder is not writable)"};
  }
  FailWithOsError(error);
}

}  // namespace

TSaveTemporary::TSaveTemporary(int dir, const std::string& targetName, mode_t mode,
                               const char* suffix, bool unnamed)
    : dir_(dir), targetName_(targetName), suffix_(suffix) {
  // An unnamed file gets its name through /proc; without /proc only a privileged process
  // could name it, so the named way is taken from the start.
  if (unnamed && SaveFileCalls().UnnamedTemporaries && ::access("/proc/self/fd", F_OK) == 0) {
    fd_ = TFileDescriptor(::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd_.Get() >= 0) {
      // Before it has a name: nobody can take it for stale, and nobody else can hold it.
      if (!Lock()) {
        throw TFileStepError{kTemporaryTaken};
      }
      return;
    }
    // File systems without unnamed files say so in different ways; any other error is real.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      FailToCreateIn(dir_, errno);
    }
  }
  privateUntilGiven_ = mode != 0600;
  int error = EEXIST;
  bool taken = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = HiddenNameFor(targetName_, suffix_);
    fd_ = TFileDescriptor(
        ::openat(dir_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd_.Get() < 0) {
      error = errno;
      if (error == EEXIST) {
        continue;
      }
      break;
    }
    // Between the creation and the lock another save of this user may have found the file
    // unlocked and taken it for stale: it holds it for a moment and removes it, or has already
    // removed the name. Either way a new name is made; the lock is never waited for.
    if (Lock() && NameIsFile(dir_, name_, fd_.Get())) {
      return;
    }
    if (NameIsFile(dir_, name_, fd_.Get())) {
      ::unlinkat(dir_, name_.c_str(), 0);
    }
    fd_.Reset();
    lock_.Reset();
    taken = true;
  }
  name_.clear();
  if (taken && error == EEXIST) {
    throw TFileStepError{kTemporaryTaken};
  }
  FailToCreateIn(dir_, error);
}

TSaveTemporary::~TSaveTemporary() {
  fd_.Reset();
  if (!name_.empty() && !kept_) {
    ::unlinkat(dir_, name_.c_str(), 0);
  }
}

void TSaveTemporary::GiveModeOfNewFile() {
  if (privateUntilGiven_ && !name_.empty() && ::fchmod(fd_.Get(), NewFileMode(dir_)) != 0) {
    FailWithOsError(errno);
  }
}

void TSaveTemporary::Publish(const char* suffix) {
  if (!name_.empty() && suffix == std::string_view(suffix_)) {
    return;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenNameFor(targetName_, suffix);
    int result = 0;
    if (!name_.empty()) {
      result = ::renameat2(dir_, name_.c_str(), dir_, name.c_str(), RENAME_NOREPLACE);
      if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename; a random name is as good as unique.
        result = ::renameat(dir_, name_.c_str(), dir_, name.c_str());
      }
    } else {
      // Through /proc any process may link its unnamed file; without /proc only with
      // AT_EMPTY_PATH, which needs a privilege.
      result = ::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
      if (result != 0 && errno == ENOENT) {
        result = ::linkat(fd_.Get(), "", dir_, name.c_str(), AT_EMPTY_PATH);
      }
    }
    if (result == 0) {
      name_ = std::move(name);
      suffix_ = suffix;
      return;
    }
    if (errno != EEXIST) {
      FailWithOsError(errno);
    }
  }
  FailWithOsError(EEXIST);
}

void TSaveTemporary::RenameOver(const std::string& target) {
  if (::renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) {
    FailWithOsError(errno);
  }
  name_.clear();
  lock_.Reset();
}

void TSaveTemporary::Remove() {
  fd_.Reset();
  if (!name_.empty()) {
    ::unlinkat(dir_, name_.c_str(), 0);
  }
  name_.clear();
}

// The lock is held through a second descriptor of the same open file, so that closing the
// first one (to learn of late write errors) before the rename does not give it up. Returns
// false, without waiting, when another process holds the file locked. On a file system
// without flock nothing is locked, and nothing is removed as stale either: that needs the lock.
bool TSaveTemporary::Lock() {
  while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno == EWOULDBLOCK) {
      return false;
    }
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) {
      break;
    }
    FailWithOsError(errno);
  }
  lock_ = TFileDescriptor(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
  if (lock_.Get() < 0) {
    FailWithOsError(errno);
  }
  return true;
}

void RemoveStaleTemporaries(const TWalkedPath& target, TSaveClock::time_point deadline) {
  const std::string head = HiddenHead(target.Name);
  ScanFolder(target, deadline, [&](const dirent& found) {
    const char* entry = found.d_name;
    if (!MayBeFile(found) || !(IsHiddenName(entry, head, kTemporarySuffix) ||
                               IsOldHiddenNameOf(entry, target.Name, kTemporarySuffix))) {
      return;
    }
    const TFileDescriptor file(::openat(target.Folder.Get(), entry,
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_nlink != 1) {
      return;
    }
    const bool own = status.st_uid == ::geteuid() ||
                     (::geteuid() == 0 && target.Exists && status.st_uid == target.Status.st_uid);
    if (own && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 &&
        NameIsFile(target.Folder.Get(), entry, file.Get())) {
      ::unlinkat(target.Folder.Get(), entry, 0);
    }
  });
}
