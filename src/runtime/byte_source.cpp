#include "runtime/byte_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/exceptions.h"
#include "runtime/os_error.h"

namespace {

[[noreturn]] __attribute__((noinline)) void ThrowCannot(const char* what,
                                                        const std::string& fileName,
                                                        const std::string& reason) {
  throw EInOutError(FileErrorMessage(what, fileName, reason));
}

}  // namespace

TFileSource::TFileSource(const std::string& fileName) : fileName_(fileName) {
  // Opening a device or a pipe can already do harm (a tape rewinds, a pipe without a writer
  // blocks), so the file is first only looked up: an O_PATH descriptor opens nothing. What it
  // names is checked, and then that very file, not the path again, is opened for reading.
  const int path = ::open(fileName.c_str(), O_PATH | O_CLOEXEC);
  if (path < 0) {
    ThrowCannot("open", fileName_, OsErrorText(errno));
  }
  struct stat status {};
  std::string reason;
  if (::fstat(path, &status) != 0) {
    reason = OsErrorText(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = OsErrorText(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    reason = kNotARegularFile;
  } else {
    fd_ = ::open(("/proc/self/fd/" + std::to_string(path)).c_str(),
                 O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 && errno == ENOENT) {
      // Without /proc the path is opened again; O_NONBLOCK keeps a pipe put there meanwhile
      // from hanging the open, and the check below refuses anything but the file looked up.
      fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    struct stat opened {};
    if (fd_ < 0) {
      reason = OsErrorText(errno);
    } else if (::fstat(fd_, &opened) != 0 || opened.st_dev != status.st_dev ||
               opened.st_ino != status.st_ino) {
      reason = kNotARegularFile;
    }
  }
  ::close(path);
  if (!reason.empty()) {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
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

std::size_t TMemorySource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min({size, chunk_, bytes_.size()});
  if (count > 0) {
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
  }
  return count;
}
