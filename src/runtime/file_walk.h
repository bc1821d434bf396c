#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>

// An open file descriptor, closed when it goes out of scope.
class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() { Reset(); }
  TFileDescriptor(TFileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int Get() const { return fd_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }
  void Reset();
  // Closes and reports the error of close (TFileStepError), which network file systems use for
  // late write errors.
  void Close();

 private:
  int fd_ = -1;
};

// A step on a file that failed, with the reason to give: the system's text for its errno, or one
// of the program's own. The operation that took the step turns it into its EInOutError, which
// names the file as the user gave it.
struct TFileStepError {
  std::string Reason;
};

[[noreturn]] void FailWithOsError(int errorNumber);

// The reason given for a file of the kernel's interface (/proc, /sys and their kin): such files
// are no stored data, and merely reading some of them consumes or waits for kernel events.
inline constexpr const char* kKernelInterfaceFile = "A kernel interface file, not a stored file";

// A load or a save uses the file that the walk found, not the name again; when another program
// replaces the file between the two (a save that renames a new file over it), the path is
// walked again, this many times at most, and then fails with this reason.
inline constexpr int kWalkAttempts = 8;
inline constexpr const char* kFileKeptBeingReplaced =
    "The file kept being replaced while it was opened";

// The one loop of walking again: calls `walkAndUse`, which walks the path itself and uses the
// file it finds, until it returns a value (a std::optional, or anything that tests as one); it
// returns none where the name stood for another file by the time the file was used. After
// kWalkAttempts such returns it fails with kFileKeptBeingReplaced.
template <typename WalkAndUse>
auto WalkAgainWhileReplaced(WalkAndUse walkAndUse) {
  for (int attempt = 1;; ++attempt) {
    auto result = walkAndUse();
    if (result) {
      return std::move(*result);
    }
    if (attempt == kWalkAttempts) {
      throw TFileStepError{kFileKeptBeingReplaced};
    }
  }
}

// The reason given for a link of the kernel's to an open file (/dev/fd/N, /proc/PID/fd/N) whose
// file has no name that leads to it: deleted, or outside what this process can reach. Its text
// is then only a description ("... (deleted)"), and following it would load or make another
// file.
inline constexpr const char* kUnreachableOpenFile =
    "A link to an open file that was deleted or cannot be reached by its name";

// The file that a path names, found the same way by every load and save: the chain of symbolic
// links is followed by the program itself, one link at a time, and the result is a name in an
// open folder. Everything after that happens relative to the folder, so that a path as long as
// the system allows (4096 bytes, one more than a single system call takes) can be loaded and
// saved, and nothing can swap a folder midway.
//
// A link that lies in a sticky folder that everyone may write (/tmp) is followed only when it
// belongs to the process's user or to the folder's owner; otherwise the walk fails with
// "Permission denied". That is the kernel's protected_symlinks rule, which a walk of one's own
// would bypass: without it another user could plant a link in /tmp that makes a save replace
// any file of the saver's.
struct TWalkedPath {
  TFileDescriptor Folder;  // O_PATH
  std::string FolderPath;  // the folder as reached from the path, for the user to see
  std::string Name;
  bool Exists = false;
  struct stat Status {};  // of the file, when it exists
};

// A link of the kernel's to an open regular file is followed to that file's name only where the
// name leads to that very file; else the walk fails (kUnreachableOpenFile).
//
// Throws TFileStepError: a missing folder, a link loop ("Too many levels of symbolic links"),
// the rule above, or a file of the kernel's interface (kKernelInterfaceFile). The end of the
// chain may not exist (a dangling link): then Exists is false and a save creates it there.
TWalkedPath WalkPath(const std::string& fileName);

// True when `fd` (any descriptor, O_PATH too) lies on one of the kernel's interface file
// systems.
bool OnKernelInterface(int fd);

// The folder's path to show to the user: absolute where /proc tells it, else as reached.
std::string ShownFolderPath(const TWalkedPath& path);
