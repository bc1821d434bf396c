#include "runtime/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
       "Permission denied"},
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
      if (c.reason == std::string("Permission denied") && !Unprivileged::Enforced()) {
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
