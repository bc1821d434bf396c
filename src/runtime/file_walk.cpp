#include "runtime/file_walk.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "runtime/os_error.h"

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of a path; "." for a path that ends in "/", which names a folder.
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "." : name;
}

TFileDescriptor OpenDirectory(int at, const std::string& path) {
  const int fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    FailWithOsError(errno);
  }
  return TFileDescriptor(fd);
}

std::string ReadLinkAt(int dir, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(dir, name.c_str(), target.data(), target.size());
    if (length < 0) {
      FailWithOsError(errno);
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// The kernel's protected_symlinks rule (fs/namei.c, may_follow_link), applied whatever the
// system's setting is, since the program follows the links itself.
void CheckLinkMayBeFollowed(int dir, const struct stat& link) {
  struct stat folder {};
  if (::fstat(dir, &folder) != 0) {
    FailWithOsError(errno);
  }
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
    FailWithOsError(EACCES);
  }
}

// A link in /proc (/proc/PID/fd/N, which /dev/fd/N leads to) stands for an open file, which the
// kernel opens when asked to follow it; its text only describes where that file is. For a
// regular file, notes which one it is, so that the walk can check that the text leads there.
// Other files (pipes, sockets) are left to the checks that follow.
void NoteOpenFile(int dir, const std::string& name,
                  std::optional<std::pair<dev_t, ino_t>>& openFile) {
  const TFileDescriptor file(::openat(dir, name.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return;
  }
  if (status.st_nlink == 0) {
    throw TFileStepError{kUnreachableOpenFile};
  }
  openFile = std::pair(status.st_dev, status.st_ino);
}

std::string Joined(const std::string& folder, const std::string& path) {
  if (path.front() == '/') {
    return path;
  }
  return folder == "/" ? "/" + path : folder + "/" + path;
}

}  // namespace

void TFileDescriptor::Reset() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
}

void TFileDescriptor::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) {
    FailWithOsError(errno);
  }
}

void FailWithOsError(int errorNumber) {
  throw TFileStepError{OsErrorText(errorNumber)};
}

bool OnKernelInterface(int fd) {
  struct statfs fileSystem {};
  if (::fstatfs(fd, &fileSystem) != 0) {
    return false;
  }
  switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
      return true;
    default:
      return false;
  }
}

TWalkedPath WalkPath(const std::string& fileName) {
  if (fileName.empty()) {
    FailWithOsError(ENOENT);  // as the system says of an empty path
  }
  // The open file that a link of the kernel's stands for, where the chain passed one.
  std::optional<std::pair<dev_t, ino_t>> openFile;
  TWalkedPath path;
  path.FolderPath = DirectoryOf(fileName);
  path.Folder = OpenDirectory(AT_FDCWD, path.FolderPath);
  path.Name = NameOf(fileName);
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::fstatat(path.Folder.Get(), path.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        FailWithOsError(errno);
      }
      if (openFile) {
        throw TFileStepError{kUnreachableOpenFile};
      }
      if (OnKernelInterface(path.Folder.Get())) {
        throw TFileStepError{kKernelInterfaceFile};
      }
      return path;
    }
    if (!S_ISLNK(status.st_mode)) {
      // The file itself, not only its folder: a kernel file can be mounted onto any name.
      const TFileDescriptor file(
          ::openat(path.Folder.Get(), path.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (OnKernelInterface(file.Get() >= 0 ? file.Get() : path.Folder.Get())) {
        throw TFileStepError{kKernelInterfaceFile};
      }
      if (openFile && *openFile != std::pair(status.st_dev, status.st_ino)) {
        throw TFileStepError{kUnreachableOpenFile};
      }
      path.Exists = true;
      path.Status = status;
      return path;
    }
    if (hops == kMaxLinkHops) {
      FailWithOsError(ELOOP);
    }
    CheckLinkMayBeFollowed(path.Folder.Get(), status);
    if (OnKernelInterface(path.Folder.Get())) {
      NoteOpenFile(path.Folder.Get(), path.Name, openFile);
    }
    const std::string link = ReadLinkAt(path.Folder.Get(), path.Name);
    // A relative link is relative to the folder that holds it.
    path.Folder =
        OpenDirectory(link.front() == '/' ? AT_FDCWD : path.Folder.Get(), DirectoryOf(link));
    path.FolderPath = Joined(path.FolderPath, DirectoryOf(link));
    path.Name = NameOf(link);
  }
}

std::string ShownFolderPath(const TWalkedPath& path) {
  std::string shown(4096, '\0');
  const std::string self = "/proc/self/fd/" + std::to_string(path.Folder.Get());
  for (;;) {
    const ssize_t length = ::readlink(self.c_str(), shown.data(), shown.size());
    if (length < 0 || shown.front() != '/') {
      return path.FolderPath;
    }
    if (static_cast<std::size_t>(length) < shown.size()) {
      shown.resize(static_cast<std::size_t>(length));
      return shown;
    }
    shown.resize(shown.size() * 2);
  }
}
