#include "runtime/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/end_request.h"
#include "runtime/exceptions.h"
#include "support/temp_dir.h"
#include "support/thrown.h"
#include "support/unprivileged.h"

namespace {

const std::string kOld = "old content\r\n";
const std::string kNew = "1.000000000 1.000000000\r\n";

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string SaveError(const std::string& path, const std::string& content = kNew) {
  return ThrownMessage<EInOutError>([&] { SaveFileSafely(path, content); }).value_or("(saved)");
}

// Lowers the largest file size this process may write, the nearest a test can come to a full
// disk without one: writing past it fails with EFBIG instead of the signal that would end the
// process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

// The output of a command, to see a file as the system's own tools show it.
std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) {
      text.append(block, n);
    }
    ::pclose(pipe);
  }
  return text;
}

// Everything of a file that its users rely on besides its content, as ls, getfacl and getfattr
// show it: owner, group, mode, ACL, every extended attribute, and the file's identity.
struct Identity {
  uid_t owner;
  gid_t group;
  mode_t mode;
  ino_t inode;
  nlink_t links;
  std::string acl;
  std::string attributes;
};

Identity IdentityOf(const std::string& path) {
  const struct stat status = StatusOf(path);
  return {status.st_uid,
          status.st_gid,
          status.st_mode & 07777,
          status.st_ino,
          status.st_nlink,
          Output("getfacl -cp '" + path + "' 2>&1"),
          Output("getfattr -d -m - -e hex --absolute-names '" + path + "' 2>&1 | tail -n +2")};
}

bool ToolsPresent() {
  return Output("for t in getfacl setfacl getfattr setfattr; do command -v $t; done | wc -l") ==
         "4\n";
}

bool UserAttributesWork(const TempDir& dir) {
  const std::string probe = dir.File("probe");
  WriteBytes(probe, "");
  const bool works = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  return works;
}

// Replaces the calls through which a save writes and flushes while it lives, to act as a broken
// file system. Counts the calls; from the `...FailsFrom`-th on (1 = the first) they fail, either
// once or for good.
class FaultyCalls {
 public:
  static inline int writes = 0;
  static inline int fsyncs = 0;
  static inline int writeFailsFrom = 0;  // 0: never
  static inline ssize_t writeResult = -1;
  static inline int writeError = 0;
  static inline int fsyncFailsFrom = 0;
  static inline int fsyncError = 0;
  static inline bool failOnce = false;

  FaultyCalls() : saved_(SaveFileCalls()) {
    writes = fsyncs = writeFailsFrom = fsyncFailsFrom = 0;
    failOnce = false;
    SaveFileCalls().Write = [](int fd, const void* data, std::size_t size) -> ssize_t {
      if (writeFailsFrom > 0 &&
          (failOnce ? ++writes == writeFailsFrom : ++writes >= writeFailsFrom)) {
        errno = writeError;
        return writeResult;
      }
      return ::write(fd, data, size);
    };
    SaveFileCalls().Fsync = [](int fd) {
      if (fsyncFailsFrom > 0 &&
          (failOnce ? ++fsyncs == fsyncFailsFrom : ++fsyncs >= fsyncFailsFrom)) {
        errno = fsyncError;
        return -1;
      }
      return ::fsync(fd);
    };
  }
  ~FaultyCalls() { SaveFileCalls() = saved_; }
  FaultyCalls(const FaultyCalls&) = delete;
  FaultyCalls& operator=(const FaultyCalls&) = delete;

 private:
  TSaveFileCalls saved_;
};

// Runs `body` in a child process and returns its wait status.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

}  // namespace

TEST(SaveFileSafely, CreatesANewFileWithTheUsualPermissions) {
  const TempDir dir;
  const std::string path = dir.File("new.dat");
  SaveFileSafely(path, kNew);
  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(ModeOf(path) & 07777, 0666 & ~CurrentUmask());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"new.dat"});
}

TEST(SaveFileSafely, ReplacesTheOldFileWholeKeepingItsPermissions) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, kOld + kOld + kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // A reader that has the old file open (the player) keeps seeing all of the old content.
  const int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  SaveFileSafely(path, kNew);

  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(ModeOf(path) & 07777, 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"eq.dat"});
  std::string seen(200, '\0');
  seen.resize(static_cast<std::size_t>(::read(reader, seen.data(), seen.size())));
  ::close(reader);
  EXPECT_EQ(seen, kOld + kOld + kOld);
}

TEST(SaveFileSafely, ReplacesTheFileAtTheEndOfSymbolicLinks) {
  const TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
  const std::string target = dir.File("real/eq.dat");
  WriteBytes(target, kOld);
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  // link -> real/hop -> eq.dat, relative at both steps, each relative to its own directory.
  ASSERT_EQ(::symlink("eq.dat", dir.File("real/hop").c_str()), 0);
  ASSERT_EQ(::symlink("real/hop", dir.File("link").c_str()), 0);

  SaveFileSafely(dir.File("link"), kNew);

  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("link"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("real/hop"))));
  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(ModeOf(target) & 07777, 0604u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "real"}));

  // A link whose file does not exist yet gets it created, as writing through it would.
  ASSERT_EQ(::symlink("real/fresh.dat", dir.File("dangling").c_str()), 0);
  SaveFileSafely(dir.File("dangling"), kNew);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("dangling"))));
  EXPECT_EQ(ReadBytes(dir.File("real/fresh.dat")), kNew);
}

TEST(SaveFileSafely, FailureLeavesTheOldFileUntouchedAndNoTemporaryFile) {
  const struct {
    const char* name;
    // Prepares the directory around an existing file "eq.dat" and returns the path to save to.
    std::function<std::string(const TempDir&)> prepare;
    const char* reason;
  } cases[] = {
      {"read-only directory",
       [](const TempDir& dir) {
         ::chmod(dir.File("eq.dat").c_str(), 0666);  // the file itself may be written
         ::chmod(dir.Path().c_str(), 0555);
         return dir.File("eq.dat");
       },
       "Permission denied (the folder is not writable)"},
      {"read-only file",
       [](const TempDir& dir) {
         ::chmod(dir.File("eq.dat").c_str(), 0444);
         ::chmod(dir.Path().c_str(), 0777);
         return dir.File("eq.dat");
       },
       "Permission denied"},
      {"missing directory", [](const TempDir& dir) { return dir.File("missing/eq.dat"); },
       "No such file or directory"},
      {"directory as target",
       [](const TempDir& dir) {
         ::mkdir(dir.File("folder").c_str(), 0755);
         return dir.File("folder");
       },
       "Is a directory"},
      {"pipe as target",
       [](const TempDir& dir) {
         ::mkfifo(dir.File("pipe").c_str(), 0666);
         return dir.File("pipe");
       },
       "Not a regular file"},
      {"link loop",
       [](const TempDir& dir) {
         ::symlink("loop", dir.File("loop").c_str());
         return dir.File("loop");
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    WriteBytes(dir.File("eq.dat"), kOld);
    const std::string path = c.prepare(dir);
    const std::vector<std::string> namesBefore = dir.Names();
    {
      const Unprivileged asNobody;
      if (std::string(c.reason).starts_with("Permission denied") && !Unprivileged::Enforced()) {
        continue;
      }
      EXPECT_EQ(SaveError(path), "Cannot save '" + path + "': " + c.reason);
    }
    EXPECT_EQ(ReadBytes(dir.File("eq.dat")), kOld);
    EXPECT_EQ(dir.Names(), namesBefore);
  }
}

TEST(SaveFileSafely, WriteFailureLeavesTheOldFileUntouched) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, kOld);
  const std::string big(64 * 1024, '1');
  {
    const FileSizeLimit limit(4096);
    EXPECT_EQ(SaveError(path, big), "Cannot save '" + path + "': File too large");
  }
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"eq.dat"});
}

// What makes the file the user's file survives a save, whoever saves it and however it is shared.
TEST(SaveFileSafely, KeepsOwnerGroupModeAclAttributesAndLinks) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to make files of other users";
  }
  ASSERT_TRUE(ToolsPresent()) << "getfacl/setfacl/getfattr/setfattr missing: run scripts/deps";
  constexpr uid_t kPlayer = 4321;  // another user, who owns the shared file
  constexpr gid_t kShared = 4322;
  const auto run = [](const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  };
  const struct {
    const char* name;
    // Prepares "eq.dat" (old content) in the folder; may add other names.
    std::function<void(const TempDir&, const std::string&)> prepare;
    bool asNobody;  // saved by "nobody", whose group is root's while the test runs
    TSaveWay way;
    bool needsUserAttributes;
  } cases[] = {
      {"own plain file", [](const TempDir&, const std::string&) {}, false, TSaveWay::Atomic, false},
      {"another user's file, written through the group",
       [](const TempDir& dir, const std::string& path) {
         ::chmod(dir.Path().c_str(), 0777);
         ::chown(path.c_str(), kPlayer, 0);
         ::chmod(path.c_str(), 0664);
       },
       true, TSaveWay::InPlace, false},
      {"another user's file in a sticky folder",
       [](const TempDir& dir, const std::string& path) {
         ::chmod(dir.Path().c_str(), 01777);
         ::chown(path.c_str(), kPlayer, 0);
         ::chmod(path.c_str(), 0660);
       },
       true, TSaveWay::InPlace, false},
      {"own file in the player's group, which the saver is not in",
       [](const TempDir& dir, const std::string& path) {
         ::chmod(dir.Path().c_str(), 0777);
         ::chown(path.c_str(), Unprivileged::kNobody, kShared);
         ::chmod(path.c_str(), 0640);
       },
       true, TSaveWay::InPlace, false},
      {"root saves another user's file: owner and group are given back",
       [](const TempDir&, const std::string& path) {
         ::chown(path.c_str(), kPlayer, kShared);
         ::chmod(path.c_str(), 02640);
       },
       false, TSaveWay::Atomic, false},
      {"ACL for the player",
       [run](const TempDir&, const std::string& path) {
         ::chmod(path.c_str(), 0600);
         run("setfacl -m u:4321:rw,g:4322:r '" + path + "'");
       },
       false, TSaveWay::Atomic, false},
      {"ACL on the saver's own file, saved by the saver",
       [run](const TempDir& dir, const std::string& path) {
         ::chmod(dir.Path().c_str(), 0777);
         ::chown(path.c_str(), Unprivileged::kNobody, 0);
         run("setfacl -m u:4321:rw,m::rw '" + path + "'");
       },
       true, TSaveWay::Atomic, false},
      {"user attributes",
       [run](const TempDir&, const std::string& path) {
         run("setfattr -n user.player.preset -v rock '" + path + "'");
         run("setfattr -n user.empty '" + path + "'");
       },
       false, TSaveWay::Atomic, true},
      {"a folder default ACL that the old file does not have",
       [run](const TempDir& dir, const std::string&) {
         run("setfacl -d -m u:4321:rwx '" + dir.Path().string() + "'");
       },
       false, TSaveWay::Atomic, false},
      {"hard link",
       [](const TempDir& dir, const std::string& path) {
         ::link(path.c_str(), dir.File("player.dat").c_str());
       },
       false, TSaveWay::InPlace, false},
      {"hard link into another folder, another user's file",
       [](const TempDir& dir, const std::string& path) {
         ::chmod(dir.Path().c_str(), 0777);
         ::mkdir(dir.File("player").c_str(), 0755);
         ::link(path.c_str(), dir.File("player/eq.dat").c_str());
         ::chown(path.c_str(), kPlayer, 0);
         ::chmod(path.c_str(), 0664);
       },
       true, TSaveWay::InPlace, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    if (c.needsUserAttributes && !UserAttributesWork(dir)) {
      std::printf("the file system of %s keeps no user.* attributes; case '%s' passed over\n",
                  dir.Path().c_str(), c.name);
      continue;
    }
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, kOld + kOld);
    c.prepare(dir, path);
    const Identity before = IdentityOf(path);
    const std::vector<std::string> names = dir.Names();
    TSaveWay way{};
    {
      std::optional<Unprivileged> asNobody;
      if (c.asNobody) {
        asNobody.emplace();
        if (!Unprivileged::Enforced()) {
          continue;
        }
      }
      try {
        way = SaveFileSafely(path, kNew);
      } catch (const EInOutError& e) {
        ADD_FAILURE() << e.Message();
        continue;
      }
    }
    const Identity after = IdentityOf(path);
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(way, c.way);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode << " instead of " << before.mode;
    EXPECT_EQ(after.acl, before.acl);
    EXPECT_EQ(after.attributes, before.attributes);
    EXPECT_EQ(after.links, before.links);
    if (c.way == TSaveWay::InPlace) {
      EXPECT_EQ(after.inode, before.inode);
    }
    if (before.links > 1) {
      const std::string other = dir.File(
          ::access(dir.File("player.dat").c_str(), F_OK) == 0 ? "player.dat" : "player/eq.dat");
      EXPECT_EQ(ReadBytes(other), kNew) << "every name sees the new content";
    }
    EXPECT_EQ(dir.Names(), names);
  }
}

// A broken file system or driver: the save fails with the reason, and the old file keeps its old
// content, on both ways of saving.
TEST(SaveFileSafely, FailedWriteOrFlushLeavesTheOldFileAndNoDebris) {
  enum Fault { kWriteReturnsZero, kWriteFails, kFsyncFails };
  const struct {
    const char* name;
    bool hardLink;  // a second link makes the save go in place
    Fault fault;
    int failFrom;  // the call that fails first; in place: 1 = the copy, 2 = the overwrite
    bool restoreFails;
    const char* reason;
  } cases[] = {
      {"atomic, write() returns 0", false, kWriteReturnsZero, 1, false, "Input/output error"},
      {"atomic, disk full", false, kWriteFails, 1, false, "No space left on device"},
      {"atomic, fsync fails", false, kFsyncFails, 1, false, "Input/output error"},
      {"in place, copy: write() returns 0", true, kWriteReturnsZero, 1, false,
       "Input/output error"},
      {"in place, copy: fsync fails", true, kFsyncFails, 1, false, "Input/output error"},
      {"in place, overwrite: write() returns 0", true, kWriteReturnsZero, 2, false,
       "Input/output error"},
      {"in place, overwrite: disk full", true, kWriteFails, 2, false, "No space left on device"},
      {"in place, overwrite: fsync fails", true, kFsyncFails, 2, false, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, kOld);
    if (c.hardLink) {
      ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
    }
    const std::vector<std::string> names = dir.Names();
    {
      const FaultyCalls faults;
      FaultyCalls::writeResult = c.fault == kWriteReturnsZero ? 0 : -1;
      FaultyCalls::writeError = ENOSPC;
      FaultyCalls::fsyncError = EIO;
      FaultyCalls::failOnce = true;  // writing the old content back works
      (c.fault == kFsyncFails ? FaultyCalls::fsyncFailsFrom : FaultyCalls::writeFailsFrom) =
          c.failFrom;
      EXPECT_EQ(SaveError(path), "Cannot save '" + path + "': " + c.reason);
    }
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(dir.Names(), names);
  }
}

// When the old content cannot even be written back, the copy beside the file stays, and the
// message says where it is.
TEST(SaveFileSafely, InPlaceFailureThatCannotBeUndoneKeepsTheCopyAndSaysWhere) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, kOld);
  ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
  std::string message;
  {
    const FaultyCalls faults;
    FaultyCalls::writeFailsFrom = 2;  // the overwrite and every write after it
    FaultyCalls::writeError = EIO;
    message = SaveError(path);
  }
  const std::vector<std::string> names = dir.Names();
  ASSERT_EQ(names.size(), 3u);
  const std::string copy = names[0];  // ".eq.dat.<random>.bak" sorts first
  EXPECT_EQ(copy.rfind(".eq.dat.", 0), 0u) << copy;
  EXPECT_EQ(ReadBytes(dir.File(copy)), kOld);
  EXPECT_EQ(message,
            "Cannot save '" + path +
                "': Input/output error; the old content is kept in a copy beside the file");
  // The message has no room for the copy's name and folder; the list of left copies names it.
  EXPECT_EQ(LeftSaveCopies(path).Names, std::vector<std::string>{dir.File(copy)});
}

// A process limit on file size ends a process that writes beyond it with SIGXFSZ. The save
// refuses before it writes; the child runs with the signal's default action, as the program does.
TEST(SaveFileSafely, FileSizeLimitGivesAnErrorNotASignal) {
  const struct {
    const char* name;
    bool exists;
    bool hardLink;
    std::size_t oldSize;
    std::size_t newSize;
  } cases[] = {
      {"new file", false, false, 0, 64 * 1024},
      {"atomic", true, false, 10, 64 * 1024},
      {"in place, new content too large", true, true, 10, 64 * 1024},
      {"in place, old content too large for its copy", true, true, 64 * 1024, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    const std::string old(c.oldSize, '0');
    if (c.exists) {
      WriteBytes(path, old);
    }
    if (c.hardLink) {
      ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
    }
    const std::vector<std::string> names = dir.Names();
    const int status = InChild([&] {
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return SaveError(path, std::string(c.newSize, '1')) ==
                     "Cannot save '" + path + "': File too large"
                 ? 0
                 : 1;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (c.exists) {
      EXPECT_EQ(ReadBytes(path), old);
    }
    EXPECT_EQ(dir.Names(), names);
  }
}

// A save killed halfway. Atomic: the old file is whole, and with an unnamed temporary nothing
// stays behind; a file system without them leaves the hidden named one. In place: the complete
// copy of the old content stays beside the half-written file, as the way back; a copy killed
// while it is written never gets the ".bak" name that says it is complete.
TEST(SaveFileSafely, KilledSaveLeavesTheOldContent) {
  static int pauseAt;  // the write call at which the child stops, after writing half of it
  static int report;   // the pipe through which it says so
  const struct {
    const char* name;
    bool unnamedTemporaries;
    bool hardLink;
    int pauseAtWrite;
    const char* left;  // the hidden file left beside the file's names: "", ".tmp" or ".bak"
  } cases[] = {
      {"atomic, unnamed temporary", true, false, 1, ""},
      {"atomic, named temporary", false, false, 1, ".tmp"},
      {"in place, during the copy", true, true, 1, ""},
      {"in place, named temporary, during the copy", false, true, 1, ".tmp"},
      {"in place, during the overwrite", true, true, 2, ".bak"},
      {"in place, named temporary, during the overwrite", false, true, 2, ".bak"},
  };
  const std::string longer = kNew + kNew + kNew + kNew;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, kOld);
    if (c.hardLink) {
      ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
    }
    const std::vector<std::string> names = dir.Names();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pauseAt = c.pauseAtWrite;
    report = pipeEnds[1];
    const pid_t child = ::fork();
    if (child == 0) {
      SaveFileCalls().UnnamedTemporaries = c.unnamedTemporaries;
      SaveFileCalls().Write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (--pauseAt == 0) {
          [[maybe_unused]] const ssize_t half = ::write(fd, data, size / 2);
          [[maybe_unused]] const ssize_t told = ::write(report, "!", 1);
          for (;;) {
            ::pause();
          }
        }
        return ::write(fd, data, size);
      };
      try {
        SaveFileSafely(path, longer);
      } catch (...) {
      }
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char told = 0;
    ASSERT_EQ(::read(pipeEnds[0], &told, 1), 1) << "the child saved without stopping";
    ::close(pipeEnds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::vector<std::string> left;
    for (const auto& name : dir.Names()) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        left.push_back(name);
      }
    }
    const std::string suffix = c.left;
    ASSERT_EQ(left.size(), suffix.empty() ? 0u : 1u);
    if (!suffix.empty()) {
      EXPECT_TRUE(left[0].ends_with(suffix)) << left[0];
    }
    if (suffix == ".bak") {
      EXPECT_EQ(ReadBytes(dir.File(left[0])), kOld) << "the copy holds all of the old content";
      EXPECT_NE(ReadBytes(path), kOld);
    } else {
      EXPECT_EQ(ReadBytes(path), kOld);
    }

    // The next save removes what the killed one left unannounced; the copy of the old content
    // stays, and is the one thing the list of left copies names.
    SaveFileSafely(path, kNew);
    EXPECT_EQ(ReadBytes(path), kNew);
    std::vector<std::string> hidden;
    for (const auto& name : dir.Names()) {
      if (name.starts_with(".")) {
        hidden.push_back(dir.File(name));
      }
    }
    EXPECT_EQ(hidden, LeftSaveCopies(path).Names) << "every hidden file left is announced";
    EXPECT_EQ(hidden.size(), suffix == ".bak" ? 1u : 0u);
  }
}

// Hidden ".tmp" files that a save in another process still uses, or that are not the user's, are
// not taken for stale ones.
TEST(SaveFileSafely, NextSaveRemovesOnlyItsOwnStaleTemporaries) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, kOld);
  const struct {
    const char* name;
    bool locked;  // held with flock by a process that is still saving
    uid_t owner;  // 0: the test's own user
    bool removed;
  } cases[] = {
      {".eq.dat.00000000000a.tmp", false, 0, true},
      {".eq.dat.00000000000b.tmp", true, 0, false},
      {".eq.dat.00000000000c.tmp", false, 4321, false},
      {".other.dat.00000000000d.tmp", false, 0, false},
  };
  std::vector<int> holders;
  for (const auto& c : cases) {
    WriteBytes(dir.File(c.name), kNew);
    if (c.owner != 0 && ::chown(dir.File(c.name).c_str(), c.owner, c.owner) != 0) {
      GTEST_SKIP() << "needs root to make files of other users";
    }
    if (c.locked) {
      holders.push_back(::open(dir.File(c.name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(holders.back(), LOCK_EX), 0);
      // Its own descriptor is another open file: the save's test of the lock must see it held.
    }
  }
  SaveFileSafely(path, kNew);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(::access(dir.File(c.name).c_str(), F_OK) != 0, c.removed);
  }
  for (const int fd : holders) {
    ::close(fd);
  }
}

// Only what an interrupted in-place save of this user can have left is announced: names that
// another user planted (a file of theirs, a link to a secret file, a file with other access) are
// not offered to the user as the old content of the file.
TEST(LeftSaveCopies, NamesOnlyWhatTheUsersOwnSaveCanLeave) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to make files of other users";
  }
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, kOld);
  constexpr gid_t kPlayers = 4322;
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), kPlayers), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const struct {
    const char* name;
    const char* link;  // a symbolic link to this instead of a file
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool hardLinked;
    bool announced;
  } cases[] = {
      {".eq.dat.000000000001.bak", nullptr, 0, kPlayers, 0640, false, true},
      {".eq.dat.000000000002.bak", nullptr, 0, 0, 0600, false, true},  // group not given
      {".eq.dat.000000000003.bak", nullptr, 4321, kPlayers, 0640, false, false},
      {".eq.dat.000000000004.bak", "/etc/shadow", 0, 0, 0777, false, false},
      {".eq.dat.000000000005.bak", "eq.dat", 0, 0, 0777, false, false},
      {".eq.dat.000000000006.bak", nullptr, 0, kPlayers, 0644, false, false},
      {".eq.dat.000000000007.bak", nullptr, 0, 4321, 0640, false, false},
      {".eq.dat.000000000008.bak", nullptr, 0, kPlayers, 0640, true, false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    const std::string name = dir.File(c.name);
    if (c.link != nullptr) {
      ASSERT_EQ(::symlink(c.link, name.c_str()), 0);
      continue;
    }
    WriteBytes(name, kOld);
    ASSERT_EQ(::chown(name.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    if (c.hardLinked) {
      ASSERT_EQ(::link(name.c_str(), dir.File("elsewhere").c_str()), 0);
    }
    if (c.announced) {
      expected.push_back(name);
    }
  }
  const TLeftSaveCopies copies = LeftSaveCopies(path);
  EXPECT_EQ(copies.Names, expected);
  EXPECT_TRUE(copies.Complete);
}

// Names longer than the room in a hidden name keep their start and a digest of the whole name:
// two names with the same first 200 bytes do not share their copies, and every hidden name stays
// within the 255 bytes a name may have.
TEST(SaveFileSafely, LongNamesThatShareTheirStartDoNotShareCopies) {
  const TempDir dir;
  const std::string start(200, 'a');
  const std::string first = dir.File(start + "x.dat");
  const std::string second = dir.File(start + "y.dat");
  for (const std::string& path : {first, second}) {
    WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), (path + ".player").c_str()), 0);
  }
  {
    const FaultyCalls faults;
    FaultyCalls::writeFailsFrom = 2;  // the overwrite fails, and so does writing the old back
    FaultyCalls::writeError = EIO;
    const std::string message = SaveError(first);
    EXPECT_TRUE(message.ends_with("kept in a copy beside the file")) << message;
  }
  const std::vector<std::string> copies = LeftSaveCopies(first).Names;
  ASSERT_EQ(copies.size(), 1u);
  const std::string copyName = copies[0].substr(dir.Path().string().size() + 1);
  EXPECT_LE(copyName.size(), 255u);
  EXPECT_EQ(copyName.substr(0, 101), std::string(".") + std::string(100, 'a')) << copyName;
  EXPECT_EQ(ReadBytes(copies[0]), kOld);
  EXPECT_EQ(LeftSaveCopies(second).Names, std::vector<std::string>{});
  SaveFileSafely(second, kNew);  // its save does not take the other's copy for a stale file
  EXPECT_EQ(LeftSaveCopies(first).Names, copies);
}

// Paths up to the system's limit save: nothing longer than the path itself is ever formed.
TEST(SaveFileSafely, SavesAtPathsUpToTheSystemsLimit) {
  const TempDir dir;
  const std::string folder = dir.DeepFolder(61);
  ASSERT_FALSE(folder.empty());
  for (const std::size_t length : {std::size_t{4078}, std::size_t{PATH_MAX - 1}}) {
    SCOPED_TRACE(length);
    const std::string path = folder + "/" + std::string(length - folder.size() - 1, 'e');
    ASSERT_EQ(path.size(), length);
    for (const bool inPlace : {false, true}) {
      EXPECT_EQ(SaveError(path, kNew), "(saved)");
      if (inPlace) {
        ASSERT_EQ(::link(path.c_str(), (folder + "/link").c_str()), 0);
        EXPECT_EQ(SaveError(path, kOld), "(saved)");
        EXPECT_EQ(ReadBytes(folder + "/link"), kOld);
        ::unlink((folder + "/link").c_str());
      }
    }
    ::unlink(path.c_str());
  }
}

// Without unnamed temporary files (older kernels, some file systems) a hidden named one is used
// and removed again.
TEST(SaveFileSafely, WorksWithoutUnnamedTemporaryFiles) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  const TSaveFileCalls saved = SaveFileCalls();
  SaveFileCalls().UnnamedTemporaries = false;
  EXPECT_EQ(SaveError(path), "(saved)");
  WriteBytes(path, kOld);
  EXPECT_EQ(SaveError(path), "(saved)");
  SaveFileCalls() = saved;
  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"eq.dat"});
}

// Writing clears the set-user-ID and set-group-ID bits; a save by the file's owner must set them
// again after the content, on both ways.
TEST(SaveFileSafely, OwnersSaveKeepsSetUserAndGroupIdBits) {
  const mode_t modes[] = {04644, 02774, 06755, 02660};
  for (const bool inPlace : {false, true}) {
    for (const mode_t mode : modes) {
      SCOPED_TRACE(std::string(inPlace ? "in place, " : "atomic, ") + std::to_string(mode));
      const TempDir dir;
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
      const std::string path = dir.File("eq.dat");
      WriteBytes(path, kOld);
      // The saver owns the file; its group is the saver's own (nobody's is root's here).
      ASSERT_EQ(::chown(path.c_str(), Unprivileged::kNobody, ::getegid()), 0);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      if (inPlace) {
        ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
      }
      TSaveWay way{};
      {
        // As root the bits would survive anyway: only a user without CAP_FSETID shows the fault.
        const Unprivileged asNobody;
        way = SaveFileSafely(path, kNew);
      }
      EXPECT_EQ(way, inPlace ? TSaveWay::InPlace : TSaveWay::Atomic);
      EXPECT_EQ(ReadBytes(path), kNew);
      EXPECT_EQ(ModeOf(path) & 07777, mode) << std::oct << (ModeOf(path) & 07777);
    }
  }
}

namespace {

// The name part that earlier versions gave a name of more than 200 bytes in its hidden files: its
// first 183 bytes, "~" and its 64-bit FNV-1a digest in 16 hexadecimal digits, lowest first.
std::string FormerNamePart(const std::string& name) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  std::string digits;
  for (int i = 0; i < 16; ++i, hash >>= 4) {
    digits += "0123456789abcdef"[hash & 0xFu];
  }
  return name.substr(0, 183) + "~" + digits;
}

// Leaves a kept copy of `path`'s old content beside it, as a save that could not even write the
// old content back does; returns the copy's name in the folder.
std::string KeepCopyOf(const TempDir& dir, const std::string& path) {
  const FaultyCalls faults;
  FaultyCalls::writeFailsFrom = 2;  // the overwrite fails, and so does writing the old back
  FaultyCalls::writeError = EIO;
  const std::string message = SaveError(path);
  EXPECT_TRUE(message.ends_with("kept in a copy beside the file")) << message;
  const std::vector<std::string> copies = LeftSaveCopies(path).Names;
  EXPECT_EQ(copies.size(), 1u);
  return copies.empty() ? std::string() : copies[0].substr(dir.Path().string().size() + 1);
}

// A process of its own that takes something of a file (a lock, a lease) and keeps it until the
// test is over; the test goes on once the child says that it holds it.
class Holder {
 public:
  explicit Holder(const std::function<void(int ready)>& hold) {
    int ends[2];
    if (::pipe(ends) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      hold(ends[1]);
      for (;;) {
        ::pause();
      }
    }
    ::close(ends[1]);
    char told = 0;
    ready_ = ::read(ends[0], &told, 1) == 1 && told == '!';
    ::close(ends[0]);
  }
  ~Holder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // False when the child could not take what it was to hold ('?' instead of '!').
  bool Ready() const { return ready_; }

  static void Tell(int ready, bool holds) {
    [[maybe_unused]] const ssize_t told = ::write(ready, holds ? "!" : "?", 1);
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// A write lock on the whole file, as any program that asks for advisory locks takes it.
bool LockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// Sets how long a save may wait, for the life of the object.
class SaveBound {
 public:
  explicit SaveBound(std::chrono::milliseconds bound) : saved_(SaveFileCalls()) {
    SaveFileCalls().SaveBound = bound;
  }
  ~SaveBound() { SaveFileCalls() = saved_; }
  SaveBound(const SaveBound&) = delete;
  SaveBound& operator=(const SaveBound&) = delete;

 private:
  TSaveFileCalls saved_;
};

}  // namespace

// A copy's name belongs to one file only, however the names are chosen: two long names with one
// 64-bit FNV-1a digest (the digest of earlier versions), a name of 200 bytes equal to a long
// name's former hidden form, a name equal to a long name's hidden form now. Neither the list
// of left copies nor the save of the other file takes the copy for its own.
TEST(SaveFileSafely, NoOtherNameSharesAFilesCopies) {
  const std::string digestTwinA = "preset-" + std::string(183, 'x') + "fp5mfm6gies0a";
  const std::string digestTwinB = "preset-" + std::string(183, 'x') + "8acedj7p302la";
  const std::string longName = std::string(230, 'l') + ".dat";
  const struct {
    const char* name;
    std::string first;
    // The other name, or empty: the name part of the first's copy, as a file name of its own.
    std::string other;
  } cases[] = {
      {"two long names with one 64-bit FNV-1a digest", digestTwinA, digestTwinB},
      {"a 200-byte name equal to a long name's former hidden form", longName,
       FormerNamePart(longName)},
      {"a name equal to a long name's hidden form now", longName, ""},
      {"a short name and a long one that starts with it", "eq.dat",
       "eq.dat" + std::string(200, 'e')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string first = dir.File(c.first);
    WriteBytes(first, kOld);
    ASSERT_EQ(::link(first.c_str(), dir.File("first.player").c_str()), 0);
    const std::string copy = KeepCopyOf(dir, first);
    ASSERT_FALSE(copy.empty());
    EXPECT_LE(copy.size(), 255u);
    const std::string other =
        dir.File(c.other.empty() ? copy.substr(1, copy.size() - 18) : c.other);
    ASSERT_NE(other, first);
    WriteBytes(other, kOld);
    ASSERT_EQ(::link(other.c_str(), dir.File("other.player").c_str()), 0);

    EXPECT_EQ(LeftSaveCopies(other).Names, std::vector<std::string>{});
    EXPECT_EQ(SaveError(other), "(saved)");
    EXPECT_EQ(LeftSaveCopies(first).Names, std::vector<std::string>{dir.File(copy)});
    EXPECT_EQ(ReadBytes(dir.File(copy)), kOld);
  }
}

// Copies that earlier versions left for a long name, under their former name part, are still
// named to the user, unless another name in the folder has that form as well: then whose copy
// it is cannot be told.
TEST(LeftSaveCopies, FindsCopiesOfLongNamesInTheFormerFormThatNoOtherNameClaims) {
  const std::string digestTwinA = "preset-" + std::string(183, 'x') + "fp5mfm6gies0a";
  const std::string digestTwinB = "preset-" + std::string(183, 'x') + "8acedj7p302la";
  const struct {
    const char* name;
    std::string other;  // another file in the folder, or empty
    bool named;
  } cases[] = {
      {"no other name of that form", "", true},
      {"another long name with the same start", "preset-" + std::string(200, 'x'), true},
      {"a file named as the former form itself", FormerNamePart(digestTwinA), false},
      {"another long name with the same former digest", digestTwinB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File(digestTwinA);
    WriteBytes(path, kNew);
    const std::string copy = dir.File("." + FormerNamePart(digestTwinA) + ".0123456789ab.bak");
    WriteBytes(copy, kOld);
    ASSERT_EQ(::chmod(copy.c_str(), ModeOf(path) & 0777), 0);
    if (!c.other.empty()) {
      WriteBytes(dir.File(c.other), kOld);
    }
    EXPECT_EQ(LeftSaveCopies(path).Names,
              c.named ? std::vector<std::string>{copy} : std::vector<std::string>{});
    SaveFileSafely(path, kNew);
    EXPECT_EQ(ReadBytes(copy), kOld) << "a copy is never removed";
  }
}

// Without unnamed temporary files the new file is written under a hidden name, made private so
// that nobody can open it before the save holds it. Renamed into place, it has what a new file
// gets where unnamed ones are made: the bits under the umask, or the folder's default ACL.
TEST(SaveFileSafely, NewFileMadeThroughANamedTemporaryGetsTheUsualMode) {
  if (!ToolsPresent()) {
    GTEST_SKIP() << "getfacl/setfacl missing: run scripts/deps";
  }
  const struct {
    const char* name;
    mode_t umask;
    const char* defaultAcl;  // for setfacl -d -m, or nullptr
  } cases[] = {
      {"umask 022", 022, nullptr},
      {"umask 007", 007, nullptr},
      {"umask 0", 0, nullptr},
      {"a default ACL with a named user", 022, "u::rw,u:4321:r,g::r,m::rw,o::-"},
      {"a default ACL without a mask", 077, "u::rw,g::rw,o::r"},
  };
  const mode_t umaskBefore = CurrentUmask();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    if (c.defaultAcl != nullptr && std::system(("setfacl -d -m " + std::string(c.defaultAcl) +
                                                " '" + dir.Path().string() + "' 2>/dev/null")
                                                   .c_str()) != 0) {
      std::printf("no ACLs in %s; case '%s' passed over\n", dir.Path().c_str(), c.name);
      continue;
    }
    ::umask(c.umask);
    const TSaveFileCalls saved = SaveFileCalls();
    SaveFileCalls().UnnamedTemporaries = false;
    const std::string named = SaveError(dir.File("named.dat"));
    SaveFileCalls() = saved;
    const std::string unnamed = SaveError(dir.File("unnamed.dat"));
    ::umask(umaskBefore);
    ASSERT_EQ(named, "(saved)");
    ASSERT_EQ(unnamed, "(saved)");
    const Identity made = IdentityOf(dir.File("named.dat"));
    const Identity usual = IdentityOf(dir.File("unnamed.dat"));
    EXPECT_EQ(made.mode, usual.mode) << std::oct << made.mode << " instead of " << usual.mode;
    EXPECT_EQ(made.acl, usual.acl);
    if (c.defaultAcl == nullptr) {
      EXPECT_EQ(made.mode, 0666 & ~c.umask);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"named.dat", "unnamed.dat"}));
  }
}

// What other programs hold of a file that a save must overwrite in place: the save waits for it,
// within one bound for the whole save (here a second), however often the file is replaced
// meanwhile, and then says what holds the file; a lease that its holder gives up when asked lets
// the save go on. Nothing is changed by a save that gives up.
TEST(SaveFileSafely, WaitsForOtherProgramsWithinOneBoundForTheWholeSave) {
  const std::string kLocked = "Another program holds a lock on the file";
  const std::string kLeased = "Another program holds a lease on the file";
  // Takes a read lease on `path` and tells; gives it up when the kernel asks for it, if `yield`.
  const auto lease = [](const std::string& path, bool yield) {
    return [path, yield](int ready) {
      sigset_t io;
      sigemptyset(&io);
      sigaddset(&io, SIGIO);
      ::sigprocmask(SIG_BLOCK, &io, nullptr);
      const int fd = ::open(path.c_str(), O_RDONLY);
      const bool holds = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
      Holder::Tell(ready, holds);
      if (yield) {
        int signal = 0;
        ::sigwait(&io, &signal);
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
      }
    };
  };
  // Holds a lock on the file and, every 300 ms, renames a new locked file with a second name
  // over it, then lets go of the old one: every walk to the file finds it locked again.
  const auto replacing = [](const TempDir& dir, const std::string& path) {
    return [&dir, path](int ready) {
      int held = ::open(path.c_str(), O_RDWR);
      Holder::Tell(ready, held >= 0 && LockWhole(held));
      for (int round = 0; round < 40; ++round) {
        ::usleep(300 * 1000);
        const std::string next = dir.File("next");
        WriteBytes(next, kOld);
        [[maybe_unused]] const int linked =
            ::link(next.c_str(), dir.File("player" + std::to_string(round)).c_str());
        const int fd = ::open(next.c_str(), O_RDWR);
        LockWhole(fd);
        ::rename(next.c_str(), path.c_str());
        ::close(held);
        held = fd;
      }
    };
  };
  const struct {
    const char* name;
    std::function<std::function<void(int)>(const TempDir&, const std::string&)> holder;
    std::string outcome;  // the reason of the failure, or "(saved)"
  } cases[] = {
      {"a lock held throughout",
       [](const TempDir&, const std::string& path) {
         return [path](int ready) {
           const int fd = ::open(path.c_str(), O_RDWR);
           Holder::Tell(ready, fd >= 0 && LockWhole(fd));
         };
       },
       kLocked},
      {"a lock held while the file is replaced again and again", replacing, kLocked},
      {"a read lease that is kept",
       [&](const TempDir&, const std::string& path) { return lease(path, false); }, kLeased},
      {"a read lease given up when asked",
       [&](const TempDir&, const std::string& path) { return lease(path, true); }, "(saved)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);  // saved in place
    const Holder holder(c.holder(dir, path));
    if (!holder.Ready()) {
      std::printf("no leases here (fs.leases-enable?); case '%s' passed over\n", c.name);
      continue;
    }
    {
      const SaveBound bound(std::chrono::seconds(1));
      const std::string outcome = SaveError(path);
      EXPECT_EQ(outcome,
                c.outcome == "(saved)" ? c.outcome : "Cannot save '" + path + "': " + c.outcome);
    }
    EXPECT_EQ(ReadBytes(path), c.outcome == "(saved)" ? kNew : kOld);
    for (const std::string& name : dir.Names()) {
      EXPECT_FALSE(name.starts_with(".")) << "left behind: " << name;
    }
  }
}

// The user gives up a save that waits for another program: it stops with EGivenUp at once,
// whatever its bound, and the file and its folder are as they were.
TEST(SaveFileSafely, GivingUpAWaitChangesNothing) {
  const struct {
    const char* name;
    bool lease;  // else a lock
  } cases[] = {{"waiting for a lock", false}, {"waiting for a lease", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
    const std::vector<std::string> names = dir.Names();
    const bool lease = c.lease;
    const Holder holder([&](int ready) {
      ::signal(SIGIO, SIG_IGN);
      const int fd = ::open(path.c_str(), lease ? O_RDONLY : O_RDWR);
      Holder::Tell(ready,
                   fd >= 0 && (lease ? ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 : LockWhole(fd)));
    });
    if (!holder.Ready()) {
      std::printf("no leases here; case '%s' passed over\n", c.name);
      continue;
    }
    const SaveBound bound(std::chrono::minutes(10));
    ClearGiveUp();
    std::thread user([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      RequestGiveUp();
    });
    bool gaveUp = false;
    try {
      SaveFileSafely(path, kNew);
    } catch (const EGivenUp&) {
      gaveUp = true;
    } catch (const EInOutError& error) {
      ADD_FAILURE() << error.Message();
    }
    user.join();
    ClearGiveUp();
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(dir.Names(), names);
  }
}
