#include "runtime/safe_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/end_request.h"
#include "runtime/exceptions.h"
#include "runtime/file_walk.h"
#include "runtime/name_digest.h"
#include "runtime/new_file_mode.h"
#include "runtime/os_error.h"

namespace {

// Twelve random hexadecimal digits tell hidden files of the same file apart.
constexpr std::size_t kHiddenDigits = 12;

// A hidden file's name, ".<name part>.<12 hex digits>.bak" (or ".tmp"), stays within the 255
// bytes that a file name may have: its name part has room for this much.
constexpr std::size_t kMaxNamePart = 255 - 2 - kHiddenDigits - 4;

// A name up to this long is its own name part. A longer one is given as its start, "~" and a
// digest of the whole name (name_digest.h), more than this long in all: no name that is its own
// name part can be equal to another name's shortened one.
constexpr std::size_t kMaxNameInTemp = 200;
// (The start may be cut back by up to three bytes, so as not to split a UTF-8 character.)
static_assert(kMaxNamePart - 3 > kMaxNameInTemp);

// Earlier versions gave a long name as its start, "~" and 16 hexadecimal digits of a 64-bit
// FNV-1a digest, all within 200 bytes. That form is still read, so that their copies are found
// where nothing else in the folder can claim them (LeftSaveCopies).
constexpr std::size_t kOldDigestDigits = 16;

constexpr const char* kCopySuffix = ".bak";

// A save that finds its new hidden file locked by another process, again and again, gives up.
// Only a process of the same user (or root) can open the file before the save holds it.
constexpr const char* kTemporaryTaken = "Another program kept taking the save's hidden files";

constexpr std::size_t kCopyBlock = 64 * 1024;

using Fd = TFileDescriptor;

[[noreturn]] void FailWith(int errorNumber) {
  FailWithOsError(errorNumber);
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

// GCC 12 at -O2 and above warns (-Wrestrict) inside libstdc++'s std::string operator+, at the
// char_traits copy of a literal put before a temporary string: a known false positive of that
// compiler, as the literal is never part of the string it is copied into. The functions that build
// and recognise hidden names that way are spared the warning, and only they.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string HexDigits(std::uint64_t value, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(count, '0');
  for (char& c : digits) {
    c = kDigits[value & 0xFu];
    value >>= 4;
  }
  return digits;
}

// The part of a hidden file's name that tells which file it belongs to: the name itself, or for
// a long name its start, "~" and the digest of the whole name. No two names have one name part.
std::string NamePart(const std::string& name) {
  if (name.size() <= kMaxNameInTemp) {
    return name;
  }
  const std::size_t kept = Utf8CutAtOrBefore(name, kMaxNamePart - kNameDigestDigits - 1);
  return name.substr(0, kept) + "~" + NameDigest(name);
}

// The name part that earlier versions gave a long name. Two names can share it: a name that
// is itself such a part, or a name chosen for the same 64-bit digest.
std::string OldNamePart(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // 64-bit FNV-1a
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  const std::size_t kept = Utf8CutAtOrBefore(name, kMaxNameInTemp - kOldDigestDigits - 1);
  return std::string(name.substr(0, kept)) + "~" + HexDigits(hash, kOldDigestDigits);
}

// ".<name part>.<12 hex digits><suffix>". Hidden, and recognisable as belonging to `name`.
std::string HiddenNameFor(const std::string& name, const char* suffix) {
  return "." + NamePart(name) + "." + HexDigits(RandomNumber(), kHiddenDigits) + suffix;
}

// What every hidden file of `name` starts with: ".<name part>.".
std::string HiddenHead(const std::string& name) {
  return "." + NamePart(name) + ".";
}

// Whether `entry` is "<head><12 hex digits><suffix>", the head being ".<name part>.".
bool IsHiddenName(std::string_view entry, std::string_view head, std::string_view suffix) {
  if (entry.size() != head.size() + kHiddenDigits + suffix.size() || !entry.starts_with(head) ||
      !entry.ends_with(suffix)) {
    return false;
  }
  const std::string_view digits = entry.substr(head.size(), kHiddenDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether `entry` is a name that earlier versions made for the long name `name` with `suffix`.
bool IsOldHiddenNameOf(std::string_view entry, std::string_view name, std::string_view suffix) {
  return name.size() > kMaxNameInTemp && IsHiddenName(entry, "." + OldNamePart(name) + ".", suffix);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// A file could not be made in the folder. "Permission denied" alone would seem to speak of the
// file the user named, which may well be writable; where the folder is the cause, it says so.
[[noreturn]] void FailToCreateIn(int dir, int error) {
  if (error == EACCES && ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    throw TFileStepError{OsErrorText(EACCES) + " (the folder is not writable)"};
  }
  FailWith(error);
}

// Whether the name `name` in `dir` stands for the open file `fd`.
bool NameIsFile(int dir, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A file beside the target that no one else sees until it is given a name: an unnamed
// (O_TMPFILE) file where the file system has them, so that a kill leaves nothing behind, else a
// hidden named one. Removed on destruction unless it was renamed over the target or kept.
//
// The file is locked (flock) for as long as this process may still use it. A hidden ".tmp"
// file that nobody holds locked was left by a save that was killed, and the next save removes
// it (RemoveStaleTemporaries).
//
// `mode` is the mode an unnamed file is made with. A named one is made private (0600) whatever
// `mode` says: anyone who may open it could otherwise take its lock before the save does and
// hold the save; GiveModeOfNewFile gives it its mode once it is the save's.
class TempFile {
 public:
  TempFile(int dir, const std::string& targetName, mode_t mode, const char* suffix, bool unnamed)
      : dir_(dir), targetName_(targetName), suffix_(suffix) {
    // An unnamed file gets its name through /proc; without /proc only a privileged process
    // could name it, so the named way is taken from the start.
    if (unnamed && SaveFileCalls().UnnamedTemporaries && ::access("/proc/self/fd", F_OK) == 0) {
      fd_ = Fd(::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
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
      fd_ = Fd(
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
  ~TempFile() {
    fd_.Reset();
    if (!name_.empty() && !kept_) {
      ::unlinkat(dir_, name_.c_str(), 0);
    }
  }  // the lock goes last, after the name
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Descriptor() const { return fd_.Get(); }
  const std::string& Name() const { return name_; }

  // Gives a named file, made private, the mode that a new file in the folder gets (under the
  // umask, or the folder's default ACL), as an unnamed one got it when it was made.
  void GiveModeOfNewFile() {
    if (privateUntilGiven_ && !name_.empty() && ::fchmod(fd_.Get(), NewFileMode(dir_)) != 0) {
      FailWith(errno);
    }
  }

  // Gives the file its visible hidden name ending in `suffix`: an unnamed file gets one, and a
  // named one that was made under another suffix is renamed. The content should be flushed
  // first, so that the name never stands for less than the whole content.
  void Publish(const char* suffix) {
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
    lock_.Reset();
  }

  void Keep() { kept_ = true; }

  // Removes the file's name now rather than at the end of the scope, so that the folder can be
  // flushed after it.
  void Remove() {
    fd_.Reset();
    if (!name_.empty()) {
      ::unlinkat(dir_, name_.c_str(), 0);
    }
    name_.clear();
  }

 private:
  // The lock is held through a second descriptor of the same open file, so that closing the
  // first one (to learn of late write errors) before the rename does not give it up. Returns
  // false, without waiting, when another process holds the file locked. On a file system
  // without flock nothing is locked, and nothing is removed as stale either: that needs the lock.
  bool Lock() {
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
      FailWith(errno);
    }
    lock_ = Fd(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (lock_.Get() < 0) {
      FailWith(errno);
    }
    return true;
  }

  int dir_;
  std::string targetName_;
  const char* suffix_;
  bool privateUntilGiven_ = false;
  Fd lock_;  // declared before fd_, so that it is closed after it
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

// Writing clears the set-user-ID and set-group-ID bits of a file (unless the writer holds
// CAP_FSETID), so the mode is set once more after the content, where the process may set it:
// the owner's own file keeps them.
void RestoreModeAfterWriting(int fd, const struct stat& old) {
  struct stat now {};
  if ((old.st_mode & (S_ISUID | S_ISGID)) != 0 && ::fstat(fd, &now) == 0 &&
      (now.st_mode & 07777) != (old.st_mode & 07777) && now.st_uid == ::geteuid()) {
    ::fchmod(fd, old.st_mode & 07777);
  }
}

void SaveAtomically(const TWalkedPath& target, std::string_view content, const Attributes* twinOf,
                    bool& twinImpossible) {
  // A new file gets 0666 under the umask, as any program's new file would. For an existing
  // file the temporary file starts private and takes the old file's owner and permissions
  // before any content is written to it.
  TempFile temp(target.Folder.Get(), target.Name, twinOf != nullptr ? 0600 : 0666, ".tmp", true);
  if (twinOf != nullptr && !MakeTwin(temp.Descriptor(), target.Status, *twinOf)) {
    twinImpossible = true;
    return;
  }
  WriteAll(temp.Descriptor(), content);
  if (twinOf != nullptr) {
    RestoreModeAfterWriting(temp.Descriptor(), target.Status);
  } else {
    temp.GiveModeOfNewFile();
  }
  // Flushed before the rename, so that a crash right after it cannot leave an empty file under
  // the target's name.
  Sync(temp.Descriptor());
  temp.Publish(".tmp");
  temp.Close();
  temp.RenameOver(target.Name);
  SyncDirectory(target.Folder.Get());
}

using Clock = std::chrono::steady_clock;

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
Fd LockForSaving(int fd, Clock::time_point deadline) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
      break;
    }
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      FailWith(errno);
    }
    if (Clock::now() >= deadline) {
      throw TFileStepError{kFileLocked};
    }
    StopIfAsked();
    PauseBeforeLookingAgain();
  }
  return Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// Calls `visit` with every entry of the target's folder. Returns false when the time ran out
// before the folder's end: a folder is looked through for one second at most
// (SaveFileCalls().LookTime), or until the save's deadline if that comes first, whatever it holds,
// as names that others planted by the hundred thousand must not hold a save. Stops with EGivenUp
// or EEndRequested when asked to.
template <typename Visit>
bool ScanFolder(const TWalkedPath& target, Clock::time_point deadline, Visit visit) {
  const int fd = ::openat(target.Folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return true;
  }
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return true;
  }
  deadline = std::min(deadline, Clock::now() + SaveFileCalls().LookTime);
  bool complete = true;
  try {
    for (unsigned count = 1; const dirent* entry = ::readdir(folder); ++count) {
      visit(*entry);
      if (count % 256 == 0) {
        StopIfAsked();
        if (Clock::now() >= deadline) {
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

// Hidden files of a save are regular files; the folder tells most other kinds for nothing.
bool MayBeFile(const dirent& entry) {
  return entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN;
}

// Whether a ".bak" name in the target's folder is a copy that an in-place save of this process's
// user can have left: a regular file with one name, owned by the user, with the target's group
// and permission bits (or, where the group could not be given, the user's group without the
// group's bits; GiveCopyTheFilesAccess). Anything else is not announced: another user's file, or
// a link, under such a name would invite the user to restore content that someone else chose.
bool IsOwnCopy(const TWalkedPath& target, const char* entry) {
  struct stat copy {};
  if (::fstatat(target.Folder.Get(), entry, &copy, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(copy.st_mode) || copy.st_nlink != 1 || copy.st_uid != ::geteuid()) {
    return false;
  }
  if (!target.Exists) {
    return true;  // the file is gone: its mode and group are no longer there to compare
  }
  const mode_t mode = copy.st_mode & 07777;
  const mode_t fileMode = target.Status.st_mode & 0777;
  return (copy.st_gid == target.Status.st_gid && mode == fileMode) ||
         (copy.st_gid == ::getegid() && mode == (fileMode & ~mode_t{0070}));
}

// Removes the hidden ".tmp" files of the target that saves killed before their end left: the
// new content of an atomic save not yet renamed, or a copy of the old content not yet complete.
// A save holds its own locked while it may use it, so one that can be locked is stale. Only the
// user's own are removed (for root, also those given the file's owner).
// Those of a long name that earlier versions named go too: whatever file such a ".tmp" was
// made for, no save holds it any more.
void RemoveStaleTemporaries(const TWalkedPath& target, Clock::time_point deadline) {
  const std::string head = HiddenHead(target.Name);
  ScanFolder(target, deadline, [&](const dirent& found) {
    const char* entry = found.d_name;
    if (!MayBeFile(found) ||
        !(IsHiddenName(entry, head, ".tmp") || IsOldHiddenNameOf(entry, target.Name, ".tmp"))) {
      return;
    }
    const Fd file(::openat(target.Folder.Get(), entry,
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

// The copy of the old content serves whoever could read the file: it gets the file's group
// where the process may give it, and the file's permission bits. Where the group cannot be
// given, the group's bits are left out, since they would open the copy to the saver's group.
void GiveCopyTheFilesAccess(int copy, const struct stat& file) {
  mode_t mode = file.st_mode & 0777;
  if (file.st_gid != ::getegid() && ::fchown(copy, static_cast<uid_t>(-1), file.st_gid) != 0) {
    mode &= ~mode_t{0070};
  }
  ::fchmod(copy, mode);
}

// Opens the file that the walk found for overwriting. Returns no descriptor when the name no
// longer stands for a file that opens so: another program made it a link, a socket or nothing
// after the walk, and the caller walks again to meet what is there now. A read lease that
// another program holds (Samba holds them for its clients; a file's owner may take one) fails
// the open while the kernel asks the holder to give it up: that is waited for as for a lock.
Fd OpenToOverwrite(const TWalkedPath& target, Clock::time_point deadline) {
  for (;;) {
    Fd file(::openat(target.Folder.Get(), target.Name.c_str(),
                     O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() >= 0) {
      return file;
    }
    if (errno == ELOOP || errno == ENXIO || errno == ENOENT) {
      return Fd();
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FailWith(errno);
    }
    if (Clock::now() >= deadline) {
      throw TFileStepError{kFileLeased};
    }
    StopIfAsked();
    PauseBeforeLookingAgain();
  }
}

// The order makes every moment safe to be killed at: until the copy is complete and flushed
// it has no name (or only a hidden ".tmp" one) and the file is untouched; from then on the file
// is old, new or a mix of both, always with the complete copy under its ".bak" name beside it;
// the copy goes only once the new content is complete and flushed.
// Returns false, having changed nothing, when the name stood for another file by the time the
// file was locked (another program replaced it meanwhile): the caller walks the path again.
bool SaveInPlace(const TWalkedPath& target, std::string_view content, Clock::time_point deadline) {
  Fd file = OpenToOverwrite(target, deadline);
  if (file.Get() < 0) {
    return false;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    FailWith(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    throw TFileStepError{kNotARegularFile};
  }
  // Held until the file is closed, after the copy is gone: a second in-place save of the file
  // (another window of this program, or any program that honours advisory locks) waits here
  // instead of writing over this one and cutting the file to its own length.
  const Fd lock = LockForSaving(file.Get(), deadline);
  if (!NameIsFile(target.Folder.Get(), target.Name, file.Get())) {
    return false;
  }
  // What was there before the lock was granted may have been another save's work.
  if (::fstat(file.Get(), &status) != 0) {
    FailWith(errno);
  }
  const auto oldSize = static_cast<std::uint64_t>(status.st_size);
  CheckFileSizeLimit(oldSize);

  TempFile backup(target.Folder.Get(), target.Name, 0600, ".tmp", true);
  CopyContent(file.Get(), backup.Descriptor(), oldSize);
  GiveCopyTheFilesAccess(backup.Descriptor(), status);
  Sync(backup.Descriptor());
  backup.Publish(kCopySuffix);
  SyncDirectory(target.Folder.Get());

  try {
    // Overwritten from the start and cut only afterwards: cutting first would leave an empty
    // file for a while, which a player reading it meanwhile would take as silence.
    if (::lseek(file.Get(), 0, SEEK_SET) < 0) {
      FailWith(errno);
    }
    WriteAll(file.Get(), content);
    if (::ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0) {
      FailWith(errno);
    }
    RestoreModeAfterWriting(file.Get(), status);
    Sync(file.Get());
  } catch (TFileStepError& error) {
    try {
      CopyContent(backup.Descriptor(), file.Get(), oldSize);
      if (::ftruncate(file.Get(), static_cast<off_t>(oldSize)) != 0) {
        FailWith(errno);
      }
      RestoreModeAfterWriting(file.Get(), status);
      Sync(file.Get());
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

TSaveWay SaveOnce(const TWalkedPath& target, std::string_view content, Clock::time_point deadline,
                  bool& replacedMeanwhile) {
  if (target.Exists) {
    if (S_ISDIR(target.Status.st_mode)) {
      FailWith(EISDIR);
    }
    if (!S_ISREG(target.Status.st_mode)) {
      throw TFileStepError{kNotARegularFile};
    }
    if (::faccessat(target.Folder.Get(), target.Name.c_str(), W_OK, AT_EACCESS) != 0) {
      FailWith(errno);
    }
  }
  CheckFileSizeLimit(content.size());
  if (!target.Exists) {
    bool unused = false;
    SaveAtomically(target, content, nullptr, unused);
    return TSaveWay::Atomic;
  }

  if (target.Status.st_nlink == 1) {
    Fd file(::openat(target.Folder.Get(), target.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    Attributes attributes;
    struct stat status {};
    if (file.Get() >= 0 && ::fstat(file.Get(), &status) == 0 &&
        status.st_ino == target.Status.st_ino && status.st_dev == target.Status.st_dev &&
        ReadAttributes(file.Get(), attributes)) {
      bool twinImpossible = false;
      SaveAtomically(target, content, &attributes, twinImpossible);
      if (!twinImpossible) {
        return TSaveWay::Atomic;
      }
    }
  }
  replacedMeanwhile = !SaveInPlace(target, content, deadline);
  return TSaveWay::InPlace;
}

TSaveWay Save(const std::string& fileName, std::string_view content) {
  // Another program may replace the file between the walk and the save's lock on it; the save
  // then goes to the file that is there now. A file replaced again and again fails in the end.
  // Everything the save waits for (other programs' locks and leases, the looks through the
  // folder) shares one deadline over all the walks (SaveFileCalls().SaveBound, 10 s): an owner
  // who replaces the file just before each wait would end cannot hold the save for longer.
  const Clock::time_point deadline = Clock::now() + SaveFileCalls().SaveBound;
  for (int attempt = 0;; ++attempt) {
    StopIfAsked();
    const TWalkedPath target = WalkPath(fileName);
    RemoveStaleTemporaries(target, deadline);
    bool replacedMeanwhile = false;
    const TSaveWay way = SaveOnce(target, content, deadline, replacedMeanwhile);
    if (!replacedMeanwhile) {
      return way;
    }
    if (attempt + 1 == kWalkAttempts) {
      throw TFileStepError{kFileKeptBeingReplaced};
    }
  }
}

[[noreturn]] __attribute__((noinline)) void ThrowCannotSave(const std::string& fileName,
                                                            const std::string& reason) {
  throw EInOutError(FileErrorMessage("save", fileName, reason));
}

}  // namespace

TSaveFileCalls& SaveFileCalls() {
  static TSaveFileCalls calls{::write, ::fsync, true, std::chrono::seconds(10),
                              std::chrono::seconds(1)};
  return calls;
}

TSaveWay SaveFileSafely(const std::string& fileName, std::string_view content) {
  try {
    return Save(fileName, content);
  } catch (const TFileStepError& error) {
    ThrowCannotSave(fileName, error.Reason);
  }
}

TLeftSaveCopies LeftSaveCopies(const std::string& fileName) {
  TLeftSaveCopies copies;
  try {
    const TWalkedPath target = WalkPath(fileName);
    std::string shown = ShownFolderPath(target);
    if (shown.back() != '/') {
      shown += '/';
    }
    const std::string head = HiddenHead(target.Name);
    // Copies that earlier versions named for a long name are the file's only where no other name
    // in the folder has that form too (a name that is the form itself, or one of the same start
    // and 64-bit digest).
    const bool longName = target.Name.size() > kMaxNameInTemp;
    const std::string oldPart = longName ? OldNamePart(target.Name) : std::string();
    const std::string oldHead = "." + oldPart + ".";
    const std::string_view oldStart = std::string_view(oldPart).substr(0, oldPart.rfind('~'));
    std::vector<std::string> oldForm;
    bool oldFormShared = false;
    copies.Complete =
        ScanFolder(target, Clock::now() + SaveFileCalls().LookTime, [&](const dirent& found) {
          const std::string_view entry = found.d_name;
          if (MayBeFile(found) && IsHiddenName(entry, head, kCopySuffix)) {
            if (IsOwnCopy(target, found.d_name)) {
              copies.Names.push_back(shown + found.d_name);
            }
          } else if (longName && MayBeFile(found) && IsHiddenName(entry, oldHead, kCopySuffix)) {
            if (IsOwnCopy(target, found.d_name)) {
              oldForm.push_back(shown + found.d_name);
            }
          } else if (longName && entry != target.Name && entry.starts_with(oldStart) &&
                     (entry == oldPart ||
                      (entry.size() > kMaxNameInTemp && OldNamePart(entry) == oldPart))) {
            oldFormShared = true;
          }
        });
    if (!oldFormShared) {
      copies.Names.insert(copies.Names.end(), oldForm.begin(), oldForm.end());
    }
  } catch (const TFileStepError&) {
    // The load or save that follows gives the reason.
  }
  std::sort(copies.Names.begin(), copies.Names.end());
  return copies;
}
