/*
 * Does a save's checked work on raw descriptors and turns most system errors into exceptions
 * through FailWithOsError. CopyContent reads block by block and hands each block to WriteAll,
 * which uses the replaceable calls, as SyncFile does. Writing flushes nothing by itself, so a
 * caller that needs durable content calls SyncFile afterwards.
 */
#include "runtime/save_writes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "runtime/file_walk.h"
#include "runtime/save_file_calls.h"

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

}  // namespace

void CheckFileSizeLimit(std::uint64_t size) {
  rlimit limit{};
  // A size equal to the limit passes, and a limit that cannot be read counts as none.
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur) {
    FailWithOsError(EFBIG);
  }
}

void WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = SaveFileCalls().Write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWithOsError(errno);
    }
    if (written == 0) {
      FailWithOsError(EIO);  // a broken driver that accepts nothing would otherwise loop for ever
    }
    // A short write is normal: after 4096 of 10000 bytes, the loop offers the remaining 5904.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncFile(int fd) {
  if (SaveFileCalls().Fsync(fd) != 0) {
    FailWithOsError(errno);
  }
}

void SyncDirectory(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void CopyContent(int from, int to, std::uint64_t size) {
  if (::lseek(to, 0, SEEK_SET) < 0) {
    FailWithOsError(errno);
  }
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  for (std::uint64_t offset = 0; offset < size;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, size - offset));
    // Reading by offset leaves the position of `from` alone; 150000 bytes go as 65536, 65536 and
    // 18928.
    const ssize_t count = ::pread(from, block.get(), wanted, static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWithOsError(errno);
    }
    if (count == 0) {
      break;  // the file became shorter; what there was is copied
    }
    WriteAll(to, std::string_view(block.get(), static_cast<std::size_t>(count)));
    offset += static_cast<std::uint64_t>(count);
  }
}

bool NameIsFile(int dir, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  // Device and inode together identify a file; a missing name or a symbolic link gives false.
  return ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
