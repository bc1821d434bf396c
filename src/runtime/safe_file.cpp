#include "runtime/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>

#include "runtime/exceptions.h"
#include "runtime/os_error.h"

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

// The name part of a temporary file keeps at most this much of the target's name, so that it
// stays within the 255 bytes that a file name may have.
constexpr std::size_t kMaxNameInTemp = 200;

struct SaveError {
  std::string reason;
};

[[noreturn]] void FailWith(int errorNumber) {
  throw SaveError{OsErrorText(errorNumber)};
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadLink(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      FailWith(errno);
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

struct Target {
  std::string path;  // the file that is really replaced, after all symbolic links
  bool exists = false;
  struct stat status {};
};

// Follows the chain of symbolic links from `fileName`. The end of the chain may not exist yet
// (a dangling link), in which case it is created there, as writing through the link would.
Target ResolveTarget(const std::string& fileName) {
  Target target;
  target.path = fileName;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.path.c_str(), &target.status) != 0) {
      if (errno == ENOENT) {
        return target;
      }
      FailWith(errno);
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.exists = true;
      return target;
    }
    if (hops == kMaxLinkHops) {
      FailWith(ELOOP);
    }
    const std::string link = ReadLink(target.path);
    target.path = (!link.empty() && link[0] == '/') ? link : DirectoryOf(target.path) + "/" + link;
  }
}

std::uint64_t RandomNumber() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::uint64_t counter = 0;
    value = (static_cast<std::uint64_t>(::getpid()) << 32) ^
            static_cast<std::uint64_t>(std::time(nullptr)) ^ ++counter * 0x9E3779B97F4A7C15u;
  }
  return value;
}

std::string TempNameFor(const std::string& path) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t random = RandomNumber();
  std::array<char, 12> suffix{};
  for (char& c : suffix) {
    c = kDigits[random & 0xFu];
    random >>= 4;
  }
  std::string dir = DirectoryOf(path);
  if (dir.back() != '/') {
    dir += '/';
  }
  return dir + "." + NameOf(path).substr(0, kMaxNameInTemp) + "." +
         std::string(suffix.data(), suffix.size()) + ".tmp";
}

// The temporary file: closed, and removed unless it has been renamed over the target.
class TempFile {
 public:
  explicit TempFile(const std::string& targetPath, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = TempNameFor(targetPath);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
      if (fd_ >= 0 || errno != EEXIST) {
        break;
      }
    }
    if (fd_ < 0) {
      FailWith(errno);
    }
  }
  ~TempFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    if (!renamed_) {
      ::unlink(path_.c_str());
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Descriptor() const { return fd_; }

  void WriteAll(std::string_view content) {
    while (!content.empty()) {
      const ssize_t written = ::write(fd_, content.data(), content.size());
      if (written < 0) {
        if (errno == EINTR) {
          continue;
        }
        FailWith(errno);
      }
      content.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Flushes the content to the disk before the rename, so that a crash right after it cannot
  // leave an empty file under the target's name.
  void SyncAndClose() {
    if (::fsync(fd_) != 0) {
      FailWith(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      FailWith(errno);  // network file systems report delayed write errors here
    }
  }

  void RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) {
      FailWith(errno);
    }
    renamed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// Makes the rename itself durable. The new content is complete under the target's name by
// now, whatever happens here: a failure could at worst bring the old file back after a power
// loss, so it is not reported as a failed save. Some file systems cannot sync a directory.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void Save(const std::string& fileName, std::string_view content) {
  const Target target = ResolveTarget(fileName);
  if (target.exists) {
    if (S_ISDIR(target.status.st_mode)) {
      FailWith(EISDIR);
    }
    if (!S_ISREG(target.status.st_mode)) {
      throw SaveError{kNotARegularFile};
    }
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
      FailWith(errno);
    }
  }

  // A new file gets 0666 under the umask, as any program's new file would. For an existing
  // file the temporary file starts private and takes the old file's owner and permissions
  // before any content is written to it.
  TempFile temp(target.path, target.exists ? 0600 : 0666);
  if (target.exists) {
    if (target.status.st_uid != ::geteuid() || target.status.st_gid != ::getegid()) {
      // Only a privileged process may give a file away; anyone may keep their own group.
      [[maybe_unused]] const int ignored =
          ::fchown(temp.Descriptor(), target.status.st_uid, target.status.st_gid);
    }
    if (::fchmod(temp.Descriptor(), target.status.st_mode & 07777) != 0) {
      FailWith(errno);
    }
  }
  temp.WriteAll(content);
  temp.SyncAndClose();
  temp.RenameOver(target.path);
  SyncDirectory(DirectoryOf(target.path));
}

[[noreturn]] __attribute__((noinline)) void ThrowCannotSave(const std::string& fileName,
                                                            const std::string& reason) {
  throw EInOutError("Cannot save '" + fileName + "': " + reason);
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::string_view content) {
  try {
    Save(fileName, content);
  } catch (const SaveError& error) {
    ThrowCannotSave(fileName, error.reason);
  }
}
