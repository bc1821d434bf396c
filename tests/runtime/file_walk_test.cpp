// How loads and saves find a file: links that others planted in shared folders, files of the
// kernel's interface, and the longest names. Both operations are tried on every case, since
// they must find the same file or refuse alike.

#include "runtime/file_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/byte_source.h"
#include "runtime/exceptions.h"
#include "runtime/safe_file.h"
#include "support/temp_dir.h"
#include "support/thrown.h"
#include "support/unprivileged.h"

namespace {

constexpr uid_t kOtherUser = 4321;
const std::string kNew = "1.000000000 1.000000000\r\n";

// The message of a failed load, or the bytes it read.
std::string LoadResult(const std::string& path) {
  return ThrownMessage<EInOutError>([&] {
           TFileSource source(path);
           char buffer[256];
           [[maybe_unused]] const std::size_t count = source.Read(buffer, sizeof buffer);
         })
      .value_or("(loaded)");
}

// The bytes a load reads, or its message.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  const std::optional<std::string> message = ThrownMessage<EInOutError>([&] {
    TFileSource source(path);
    char buffer[256];
    while (const std::size_t count = source.Read(buffer, sizeof buffer)) {
      bytes.append(buffer, count);
    }
  });
  return message.value_or(bytes);
}

std::string SaveResult(const std::string& path) {
  return ThrownMessage<EInOutError>([&] { SaveFileSafely(path, kNew); }).value_or("(saved)");
}

}  // namespace

// The kernel's protected_symlinks rule, in the program's own walk: a link in a sticky folder that
// everyone may write is followed only when it is the saver's or the folder owner's.
TEST(FileWalk, LinksThatOthersPlantedInStickySharedFoldersAreNotFollowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to make links of other users";
  }
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t linkOwner;  // the saver is "nobody"; the folder is root's
    bool dangling;    // the link points where no file is yet
    bool followed;
  } cases[] = {
      {"another user's link in a sticky world-writable folder", 01777, kOtherUser, false, false},
      {"another user's dangling link there", 01777, kOtherUser, true, false},
      {"the saver's own link there", 01777, Unprivileged::kNobody, false, true},
      {"the folder owner's link there", 01777, 0, false, true},
      {"another user's link in a world-writable folder that is not sticky", 0777, kOtherUser, false,
       true},
      {"another user's link in a sticky folder that not everyone may write", 01775, kOtherUser,
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("home").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.File("home").c_str(), 0777), 0);  // past the umask
    ASSERT_EQ(::mkdir(dir.File("shared").c_str(), 0755), 0);
    const std::string precious = dir.File("home/precious.txt");
    WriteBytes(precious, "precious");
    ASSERT_EQ(::chown(precious.c_str(), Unprivileged::kNobody, 0), 0);
    const std::string target = c.dangling ? dir.File("home/planted.dat") : precious;
    const std::string link = dir.File("shared/eq.dat");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), c.folderMode), 0);

    std::string loaded;
    std::string saved;
    {
      const Unprivileged asNobody;
      if (!Unprivileged::Enforced()) {
        GTEST_SKIP() << "cannot act as another user here";
      }
      loaded = LoadResult(link);
      saved = SaveResult(link);
    }
    if (c.followed) {
      EXPECT_EQ(loaded, "(loaded)");
      EXPECT_EQ(saved, "(saved)");
      EXPECT_EQ(ReadBytes(target), kNew);
    } else {
      EXPECT_EQ(loaded, "Cannot open '" + link + "': Permission denied");
      EXPECT_EQ(saved, "Cannot save '" + link + "': Permission denied");
      EXPECT_EQ(ReadBytes(precious), "precious");
      EXPECT_EQ(::access(dir.File("home/planted.dat").c_str(), F_OK), -1) << "nothing was made";
    }
    struct stat status {};
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
  }
}

// Files of /proc and /sys hold no stored data; reading some of them (/proc/kmsg) consumes kernel
// messages or waits for them, and writing others changes the running system.
TEST(FileWalk, FilesOfTheKernelsInterfaceAreRefusedBeforeAnyRead) {
  const TempDir dir;
  ASSERT_EQ(::symlink("/proc/self/status", dir.File("status.dat").c_str()), 0);
  const std::string reason = "A kernel interface file, not a stored file";
  const struct {
    std::string path;
    bool save;
  } cases[] = {
      {"/proc/kmsg", false},
      {"/proc/self/status", false},
      {"/sys/kernel/uevent_seqnum", false},
      {dir.File("status.dat"), false},
      {"/proc/self/comm", true},
      {dir.File("status.dat"), true},
      {"/proc/self/new.dat", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string folder = c.path.substr(0, c.path.rfind('/'));
    if (::access(folder.c_str(), F_OK) != 0) {
      std::printf("no %s here; case passed over\n", folder.c_str());
      continue;
    }
    if (c.save) {
      const std::string name = ReadBytes("/proc/self/comm");  // what a save there would change
      EXPECT_EQ(SaveResult(c.path), "Cannot save '" + c.path + "': " + reason);
      EXPECT_EQ(ReadBytes("/proc/self/comm"), name);
    } else if (::access(c.path.c_str(), F_OK) == 0) {
      EXPECT_EQ(LoadResult(c.path), "Cannot open '" + c.path + "': " + reason);
    }
  }
}

// /dev/fd/N and /proc/PID/fd/N stand for an open file, and their text only describes where it is:
// "<path> (deleted)" once the file has lost its name. Followed as text, a save made a new file
// by that name beside it and a load read that one. They lead to their file where its name does,
// and are refused otherwise.
TEST(FileWalk, LinksToOpenFilesLeadToTheirFileOrAreRefused) {
  const TempDir dir;
  const std::string kept = dir.File("kept.dat");
  const std::string gone = dir.File("gone.dat");
  WriteBytes(kept, "kept\r\n");
  WriteBytes(gone, "gone\r\n");
  const int keptFd = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
  const int goneFd = ::open(gone.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(keptFd, 0);
  ASSERT_GE(goneFd, 0);
  ASSERT_EQ(::unlink(gone.c_str()), 0);
  const std::string reason =
      "A link to an open file that was deleted or cannot be reached by its name";
  const struct {
    std::string path;
    std::string load;  // the bytes loaded, or the message
    std::string save;  // "(saved)" or the message
  } cases[] = {
      {"/dev/fd/" + std::to_string(goneFd),
       "Cannot open '/dev/fd/" + std::to_string(goneFd) + "': " + reason,
       "Cannot save '/dev/fd/" + std::to_string(goneFd) + "': " + reason},
      {"/proc/self/fd/" + std::to_string(goneFd),
       "Cannot open '/proc/self/fd/" + std::to_string(goneFd) + "': " + reason,
       "Cannot save '/proc/self/fd/" + std::to_string(goneFd) + "': " + reason},
      {"/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(keptFd), "kept\r\n",
       "(saved)"},
      {"/dev/fd/" + std::to_string(keptFd), "kept\r\n", "(saved)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.load.starts_with("Cannot")) {
      EXPECT_EQ(LoadResult(c.path), c.load);
    } else {
      EXPECT_EQ(ReadAll(c.path), c.load);
    }
    EXPECT_EQ(SaveResult(c.path), c.save);
    if (c.save == "(saved)") {
      EXPECT_EQ(ReadBytes(kept), kNew) << "the save went to the file the link stands for";
      // The save gave the name a new file; the descriptor is pointed at it again.
      WriteBytes(kept, "kept\r\n");
      const int fresh = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::dup3(fresh, keptFd, O_CLOEXEC), keptFd);
      ::close(fresh);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept.dat"})
        << "no file was made by the link's text";
  }
  ::close(keptFd);
  ::close(goneFd);
}

// A path of 4096 bytes is one more than a single system call takes; walking from the folder
// saves it, and a load of what was saved must find it the same way.
TEST(FileWalk, LoadTakesEveryNameThatSaveTakes) {
  const TempDir dir;
  const std::string folder = dir.DeepFolder(61);
  ASSERT_FALSE(folder.empty());
  for (const std::size_t length : {std::size_t{PATH_MAX - 1}, std::size_t{PATH_MAX}}) {
    SCOPED_TRACE(length);
    const std::string path = folder + "/" + std::string(length - folder.size() - 1, 'e');
    ASSERT_EQ(path.size(), length);
    EXPECT_EQ(SaveResult(path), "(saved)");
    EXPECT_EQ(LoadResult(path), "(loaded)");
    // And through a link of that length, relative to its folder.
    const std::string link = path.substr(0, path.size() - 4) + "link";
    const std::string linkName = link.substr(folder.size() + 1);
    const int at = ::open(folder.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(at, 0);
    ASSERT_EQ(::symlinkat(path.substr(folder.size() + 1).c_str(), at, linkName.c_str()), 0);
    EXPECT_EQ(LoadResult(link), "(loaded)");
    ::unlinkat(at, linkName.c_str(), 0);
    ::unlinkat(at, path.substr(folder.size() + 1).c_str(), 0);
    ::close(at);
  }
}
