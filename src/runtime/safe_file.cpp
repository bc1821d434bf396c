#include "runtime/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/exceptions.h"
#include "runtime/os_error.h"

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

// The name part of a hidden file keeps at most this much of the target's name, so that it
// stays within the 255 bytes that a file name may have.
constexpr std::size_t kMaxNameInTemp = 200;

constexpr std::size_t kCopyBlock = 64 * 1024;

struct SaveError {
  std::string reason;
};

[[noreturn]] void FailWith(int errorNumber) {
  throw SaveError{OsErrorText(errorNumber)};
}

// An open file descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int Get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }
  // Closes and reports the error of close, which network file systems use for late write errors.
  void Close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) {
      FailWith(errno);
    }
  }

 private:
  int fd_ = -1;
};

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

Fd OpenDirectory(int at, const std::string& path) {
  const int fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    FailWith(errno);
  }
  return Fd(fd);
}

std::string ReadLinkAt(int dir, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(dir, name.c_str(), target.data(), target.size());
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

// The file that is really replaced, after all symbolic links: a name in an open folder.
struct Target {
  Fd dir;
  std::string name;
  bool exists = false;
  struct stat status {};
};

// Follows the chain of symbolic links from `fileName`. The end of the chain may not exist yet
// (a dangling link), in which case it is created there, as writing through the link would.
Target ResolveTarget(const std::string& fileName) {
  Target target;
  target.dir = OpenDirectory(AT_FDCWD, DirectoryOf(fileName));
  target.name = NameOf(fileName);
  for (int hops = 0;; ++hops) {
    if (::fstatat(target.dir.Get(), target.name.c_str(), &target.status, AT_SYMLINK_NOFOLLOW) !=
        0) {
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
    const std::string link = ReadLinkAt(target.dir.Get(), target.name);
    // A relative link is relative to the folder that holds it.
    target.dir =
        OpenDirectory(link.front() == '/' ? AT_FDCWD : target.dir.Get(), DirectoryOf(link));
    target.name = NameOf(link);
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

// ".<name>.<12 hex digits><suffix>". Hidden, and recognisable as belonging to `name`.
std::string HiddenNameFor(const std::string& name, const char* suffix) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t random = RandomNumber();
  std::array<char, 12> digits{};
  for (char& c : digits) {
    c = kDigits[random & 0xFu];
    random >>= 4;
  }
  return "." + name.substr(0, kMaxNameInTemp) + "." + std::string(digits.data(), digits.size()) +
         suffix;
}

// A process limit on file size (ulimit -f) would end the process with SIGXFSZ at the first
// write beyond it. Checked before anything is written: every file a save writes starts empty
// or is written from its start, so its size is the whole of what is written.
void CheckFileSizeLimit(std::uint64_t size) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur) {
    FailWith(EFBIG);
  }
}

void WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = SaveFileCalls().Write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWith(errno);
    }
    if (written == 0) {
      FailWith(EIO);  // a broken driver that accepts nothing would otherwise loop for ever
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Sync(int fd) {
  if (SaveFileCalls().Fsync(fd) != 0) {
    FailWith(errno);
  }
}

// Makes changes to the folder's names durable. Some file systems cannot sync a folder; the
// content is complete under its name by then, so a failure is not reported.
void SyncDirectory(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Copies `size` bytes from the start of `from` to the start of `to`.
void CopyContent(int from, int to, std::uint64_t size) {
  if (::lseek(to, 0, SEEK_SET) < 0) {
    FailWith(errno);
  }
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  for (std::uint64_t offset = 0; offset < size;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, size - offset));
    const ssize_t count = ::pread(from, block.get(), wanted, static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWith(errno);
    }
    if (count == 0) {
      break;  // the file became shorter; what there was is copied
    }
    WriteAll(to, std::string_view(block.get(), static_cast<std::size_t>(count)));
    offset += static_cast<std::uint64_t>(count);
  }
}

// A file beside the target that no one else sees until it is given a name: an unnamed
// (O_TMPFILE) file where the file system has them, so that a kill leaves nothing behind, else a
// hidden named one. Removed on destruction unless it was renamed over the target or kept.
class TempFile {
 public:
  TempFile(int dir, const std::string& targetName, mode_t mode, const char* suffix, bool unnamed)
      : dir_(dir), targetName_(targetName), suffix_(suffix) {
    // An unnamed file gets its name through /proc; without /proc only a privileged process
    // could name it, so the named way is taken from the start.
    if (unnamed && SaveFileCalls().UnnamedTemporaries && ::access("/proc/self/fd", F_OK) == 0) {
      fd_ = Fd(::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
      if (fd_.Get() >= 0) {
        return;
      }
      // File systems without unnamed files say so in different ways; any other error is real.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        FailWith(errno);
      }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = HiddenNameFor(targetName_, suffix_);
      fd_ = Fd(
          ::openat(dir_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
      if (fd_.Get() >= 0 || errno != EEXIST) {
        break;
      }
    }
    if (fd_.Get() < 0) {
      name_.clear();
      FailWith(errno);
    }
  }
  ~TempFile() {
    fd_.Reset();
    if (!name_.empty() && !kept_) {
      ::unlinkat(dir_, name_.c_str(), 0);
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Descriptor() const { return fd_.Get(); }
  const std::string& Name() const { return name_; }

  // Gives an unnamed file its hidden name; the content should be flushed first.
  void Link() {
    if (!name_.empty()) {
      return;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = HiddenNameFor(targetName_, suffix_);
      // Through /proc any process may link its unnamed file; without /proc only with
      // AT_EMPTY_PATH, which needs a privilege.
      int result = ::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
      if (result != 0 && errno == ENOENT) {
        result = ::linkat(fd_.Get(), "", dir_, name.c_str(), AT_EMPTY_PATH);
      }
      if (result == 0) {
        name_ = std::move(name);
        return;
      }
      if (errno != EEXIST) {
        FailWith(errno);
      }
    }
    FailWith(EEXIST);
  }

  void Close() { fd_.Close(); }

  void RenameOver(const std::string& target) {
    if (::renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) {
      FailWith(errno);
    }
    name_.clear();
  }

  void Keep() { kept_ = true; }

 private:
  int dir_;
  std::string targetName_;
  const char* suffix_;
  Fd fd_;
  std::string name_;  // empty while the file has no name
  bool kept_ = false;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The extended attributes of an open file, the ACL (system.posix_acl_access) among them.
// Read through /proc, which works for an O_PATH descriptor too (no right to read the file's
// content is needed for its ACL). Returns false when they cannot be read.
bool ReadAttributes(int fd, Attributes& attributes) {
  attributes.clear();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      return errno == ENOTSUP;  // a file system without them: there is nothing to keep
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value;
    for (;;) {
      const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) {
        return false;
      }
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        break;
      }
      if (errno != ERANGE) {
        return false;
      }
    }
    attributes.emplace_back(name, std::move(value));
  }
  return true;
}

// Gives the new file everything that makes the old file what its users know: owner, group,
// permission bits and extended attributes, and no attribute the old one lacks (an ACL that the
// folder's default ACL gave it). Returns false where the system does not allow it.
bool MakeTwin(int fd, const struct stat& old, const Attributes& attributes) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      return false;
    }
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    return false;
  }
  Attributes own;
  if (!ReadAttributes(fd, own)) {
    return false;
  }
  for (const auto& attribute : own) {
    const std::string& name = attribute.first;
    const bool wanted = std::any_of(attributes.begin(), attributes.end(),
                                    [&](const auto& kept) { return kept.first == name; });
    if (!wanted && ::fremovexattr(fd, name.c_str()) != 0) {
      return false;
    }
  }
  for (const auto& [name, value] : attributes) {
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  // Setting the ACL sets the group bits again, and a set-group-ID bit that the process may not
  // give is dropped without an error: only the result tells.
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

void SaveAtomically(const Target& target, std::string_view content, const Attributes* twinOf,
                    bool& twinImpossible) {
  // A new file gets 0666 under the umask, as any program's new file would. For an existing
  // file the temporary file starts private and takes the old file's owner and permissions
  // before any content is written to it.
  TempFile temp(target.dir.Get(), target.name, twinOf != nullptr ? 0600 : 0666, ".tmp", true);
  if (twinOf != nullptr && !MakeTwin(temp.Descriptor(), target.status, *twinOf)) {
    twinImpossible = true;
    return;
  }
  WriteAll(temp.Descriptor(), content);
  // Flushed before the rename, so that a crash right after it cannot leave an empty file under
  // the target's name.
  Sync(temp.Descriptor());
  temp.Link();
  temp.Close();
  temp.RenameOver(target.name);
  SyncDirectory(target.dir.Get());
}

void SaveInPlace(const Target& target, std::string_view content) {
  Fd file(::openat(target.dir.Get(), target.name.c_str(),
                   O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) {
    FailWith(errno);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    FailWith(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    throw SaveError{kNotARegularFile};
  }
  const auto oldSize = static_cast<std::uint64_t>(status.st_size);
  CheckFileSizeLimit(oldSize);

  // The way back: a complete copy of the old content under a name beside it, on the disk
  // before the first byte of the file changes.
  TempFile backup(target.dir.Get(), target.name, 0600, ".bak", false);
  CopyContent(file.Get(), backup.Descriptor(), oldSize);
  Sync(backup.Descriptor());
  SyncDirectory(target.dir.Get());

  try {
    if (::lseek(file.Get(), 0, SEEK_SET) < 0) {
      FailWith(errno);
    }
    WriteAll(file.Get(), content);
    if (::ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0) {
      FailWith(errno);
    }
    Sync(file.Get());
  } catch (SaveError& error) {
    try {
      CopyContent(backup.Descriptor(), file.Get(), oldSize);
      if (::ftruncate(file.Get(), static_cast<off_t>(oldSize)) != 0) {
        FailWith(errno);
      }
      Sync(file.Get());
    } catch (const SaveError&) {
      backup.Keep();
      error.reason += "; the old content is in '" + backup.Name() + "'";
    }
    throw;
  }
  file.Close();
}

TSaveWay Save(const std::string& fileName, std::string_view content) {
  const Target target = ResolveTarget(fileName);
  if (target.exists) {
    if (S_ISDIR(target.status.st_mode)) {
      FailWith(EISDIR);
    }
    if (!S_ISREG(target.status.st_mode)) {
      throw SaveError{kNotARegularFile};
    }
    if (::faccessat(target.dir.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
      FailWith(errno);
    }
  }
  CheckFileSizeLimit(content.size());
  if (!target.exists) {
    bool unused = false;
    SaveAtomically(target, content, nullptr, unused);
    return TSaveWay::Atomic;
  }

  if (target.status.st_nlink == 1) {
    Fd file(::openat(target.dir.Get(), target.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    Attributes attributes;
    struct stat status {};
    if (file.Get() >= 0 && ::fstat(file.Get(), &status) == 0 &&
        status.st_ino == target.status.st_ino && status.st_dev == target.status.st_dev &&
        ReadAttributes(file.Get(), attributes)) {
      bool twinImpossible = false;
      SaveAtomically(target, content, &attributes, twinImpossible);
      if (!twinImpossible) {
        return TSaveWay::Atomic;
      }
    }
  }
  SaveInPlace(target, content);
  return TSaveWay::InPlace;
}

[[noreturn]] __attribute__((noinline)) void ThrowCannotSave(const std::string& fileName,
                                                            const std::string& reason) {
  throw EInOutError(FileErrorMessage("save", fileName, reason));
}

}  // namespace

TSaveFileCalls& SaveFileCalls() {
  static TSaveFileCalls calls{::write, ::fsync, true};
  return calls;
}

TSaveWay SaveFileSafely(const std::string& fileName, std::string_view content) {
  try {
    return Save(fileName, content);
  } catch (const SaveError& error) {
    ThrowCannotSave(fileName, error.reason);
  }
}
