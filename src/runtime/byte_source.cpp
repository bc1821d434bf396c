#include "runtime/byte_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "runtime/exceptions.h"
#include "runtime/file_walk.h"
#include "runtime/os_error.h"

namespace {

[[noreturn]] __attribute__((noinline)) void ThrowCannot(const char* what,
                                                        const std::string& fileName,
                                                        const std::string& reason) {
  throw EInOutError(FileErrorMessage(what, fileName, reason));
}

}  // namespace

namespace {

// Opens for reading the very file that the walk found, or returns nothing when the name stood
// for another file by the time it was opened.
std::optional<int> OpenWalkedFile(const std::string& fileName) {
  const TWalkedPath path = WalkPath(fileName);
  if (!path.Exists) {
    FailWithOsError(ENOENT);
  }
  if (S_ISDIR(path.Status.st_mode)) {
    FailWithOsError(EISDIR);
  }
  if (!S_ISREG(path.Status.st_mode)) {
    throw TFileStepError{kNotARegularFile};
  }
  const TFileDescriptor file(
      ::openat(path.Folder.Get(), path.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) {
      return std::nullopt;  // removed or being renamed over since the walk
    }
    FailWithOsError(errno);
  }
  TFileDescriptor opened(::open(("/proc/self/fd/" + std::to_string(file.Get())).c_str(),
                                O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (opened.Get() < 0 && errno == ENOENT) {
    // Without /proc the name is opened again; O_NONBLOCK keeps a pipe put there meanwhile
    // from hanging the open, and the check below refuses anything but the file looked up.
    opened = TFileDescriptor(::openat(path.Folder.Get(), path.Name.c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  }
  if (opened.Get() < 0) {
    FailWithOsError(errno);
  }
  struct stat status {};
  if (::fstat(opened.Get(), &status) != 0) {
    FailWithOsError(errno);
  }
  if (status.st_dev != path.Status.st_dev || status.st_ino != path.Status.st_ino) {
    return std::nullopt;
  }
  return opened.Release();
}

}  // namespace

TFileSource::TFileSource(const std::string& fileName) : fileName_(fileName) {
  // Opening a device or a pipe can already do harm (a tape rewinds, a pipe without a writer
  // blocks), so the file is first only looked up: the walk opens nothing but folders and O_PATH
  // descriptors. What it names is checked, and then that very file, not the name again, is
  // opened for reading. A file replaced meanwhile is looked up again, and what is there then is
  // checked and read.
  std::string reason;
  try {
    fd_ = WalkAgainWhileReplaced([&] { return OpenWalkedFile(fileName); });
  } catch (const TFileStepError& error) {
    reason = error.Reason;
  }
  if (!reason.empty()) {
    ThrowCannot("open", fileName_, reason);
  }
}

TFileSource::~TFileSource() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::size_t TFileSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR) {
      ThrowCannot("read", fileName_, OsErrorText(errno));
    }
  }
}

void TFileSource::SkipHole() {
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) {
    return;
  }
  if (::lseek(fd_, at, SEEK_DATA) < 0 && errno == ENXIO) {
    // No data after `at`: the rest of the file is one hole.
    ::lseek(fd_, 0, SEEK_END);
  }
  // Any other failure (a file system that cannot tell) leaves the position where it was, and
  // the NULs are read.
}

std::size_t TMemorySource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min({size, chunk_, bytes_.size()});
  if (count > 0) {
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
  }
  return count;
}
