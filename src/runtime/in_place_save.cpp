#include "runtime/in_place_save.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "runtime/end_request.h"
#include "runtime/file_attributes.h"
#include "runtime/hidden_names.h"
#include "runtime/os_error.h"
#include "runtime/save_temporary.h"
#include "runtime/save_writes.h"

namespace {

constexpr const char* kFileLocked = "Another program holds a lock on the file";
constexpr const char* kFileLeased = "Another program holds a lease on the file";

// Between two looks at what another program holds: short enough for a save that waits to follow
// at once, long enough to cost nothing.
void PauseBeforeLookingAgain() {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// An open file description lock on the whole file, which other programs that ask for one see
// (fcntl locks of other processes conflict with it too) and nobody else notices. It is held
// through a second descriptor of the same open file, which the caller keeps until the save is
// over, so that closing the file to learn of late write errors does not give it up. File
// systems without locks get the save without one, as before.
// The wait ends at the save's deadline, or when the user gives up or the program ends (nothing
// has been changed by then).
TFileDescriptor LockForSaving(int fd, TSaveClock::time_point deadline) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
      break;
    }
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      FailWithOsError(errno);
    }
    if (TSaveClock::now() >= deadline) {
      throw TFileStepError{kFileLocked};
    }
    StopIfAsked();
    PauseBeforeLookingAgain();
  }
  return TFileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// Opens the file that the walk found for overwriting. Returns no descriptor when the name no
// longer stands for a file that opens so: another program made it a link, a socket or nothing
// after the walk, and the caller walks again to meet what is there now. A read lease that
// another program holds (Samba holds them for its clients; a file's owner may take one) fails
// the open while the kernel asks the holder to give it up: that is waited for as for a lock.
TFileDescriptor OpenToOverwrite(const TWalkedPath& target, TSaveClock::time_point deadline) {
  for (;;) {
    TFileDescriptor file(::openat(target.Folder.Get(), target.Name.c_str(),
                                  O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() >= 0) {
      return file;
    }
    if (errno == ELOOP || errno == ENXIO || errno == ENOENT) {
      return TFileDescriptor();
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FailWithOsError(errno);
    }
    if (TSaveClock::now() >= deadline) {
      throw TFileStepError{kFileLeased};
    }
    StopIfAsked();
    PauseBeforeLookingAgain();
  }
}

}  // namespace

bool SaveInPlace(const TWalkedPath& target, std::string_view content,
                 TSaveClock::time_point deadline) {
  TFileDescriptor file = OpenToOverwrite(target, deadline);
  if (file.Get() < 0) {
    return false;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    FailWithOsError(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    throw TFileStepError{kNotARegularFile};
  }
  // Held until the file is closed, after the copy is gone: a second in-place save of the file
  // (another window of this program, or any program that honours advisory locks) waits here
  // instead of writing over this one and cutting the file to its own length.
  const TFileDescriptor lock = LockForSaving(file.Get(), deadline);
  if (!NameIsFile(target.Folder.Get(), target.Name, file.Get())) {
    return false;
  }
  // What was there before the lock was granted may have been another save's work.
  if (::fstat(file.Get(), &status) != 0) {
    FailWithOsError(errno);
  }
  const auto oldSize = static_cast<std::uint64_t>(status.st_size);
  CheckFileSizeLimit(oldSize);

  TSaveTemporary backup(target.Folder.Get(), target.Name, 0600, kTemporarySuffix, true);
  CopyContent(file.Get(), backup.Descriptor(), oldSize);
  GiveCopyTheFilesAccess(backup.Descriptor(), status);
  SyncFile(backup.Descriptor());
  backup.Publish(kCopySuffix);
  SyncDirectory(target.Folder.Get());

  try {
    // Overwritten from the start and cut only afterwards: cutting first would leave an empty
    // file for a while, which a player reading it meanwhile would take as silence.
    if (::lseek(file.Get(), 0, SEEK_SET) < 0) {
      FailWithOsError(errno);
    }
    WriteAll(file.Get(), content);
    if (::ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0) {
      FailWithOsError(errno);
    }
    RestoreModeAfterWriting(file.Get(), status);
    SyncFile(file.Get());
  } catch (TFileStepError& error) {
    try {
      CopyContent(backup.Descriptor(), file.Get(), oldSize);
      if (::ftruncate(file.Get(), static_cast<off_t>(oldSize)) != 0) {
        FailWithOsError(errno);
      }
      RestoreModeAfterWriting(file.Get(), status);
      SyncFile(file.Get());
    } catch (const TFileStepError&) {
      backup.Keep();
      // The copy's whole name and its folder would not fit in a message; the notice of left
      // copies (LeftSaveCopies) names it in full.
      error.Reason += "; the old content is kept in a copy beside the file";
    }
    throw;
  }
  file.Close();
  backup.Remove();
  SyncDirectory(target.Folder.Get());
  return true;
}
