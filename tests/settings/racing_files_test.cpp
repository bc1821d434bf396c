// Two programs at one file at the same moment, made certain with strace: one of them is held at a
// chosen system call while the other acts. The program's own save and load run alone in
// processes of their own (save_helper).

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/equalizer_file.h"
#include "support/temp_dir.h"

namespace {

// The leak checker of sanitizer builds refuses to run under a tracer and fails the helper's exit.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool StraceWorks() {
  return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

std::string ContentAt(int position) {
  TBandSettings settings;
  settings.SetLocked(false);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    settings.SetPosition(chLeft, band, position);
    settings.SetPosition(chRight, band, position);
  }
  return EqualizerFileText(settings);
}

// A command run by the shell in a child process, its standard output in a file.
class Child {
 public:
  explicit Child(const std::string& command, const std::string& output = "/dev/null") {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >'" + output + "'").c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

// Waits, a minute at most, for `done` to be true.
template <typename Condition>
bool WaitFor(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> HiddenNames(const TempDir& dir) {
  std::vector<std::string> hidden;
  for (const std::string& name : dir.Names()) {
    if (name.starts_with(".")) {
      hidden.push_back(name);
    }
  }
  return hidden;
}

// The process in which strace runs `program`, once it runs it. (strace starts other children
// of its own first, to learn what the kernel offers.)
pid_t TracedProgram(pid_t tracer, const std::string& program) {
  pid_t found = 0;
  WaitFor([&] {
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) +
                           "/children");
    for (pid_t child = 0; children >> child;) {
      std::error_code error;
      if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error) ==
          program) {
        found = child;
        return true;
      }
    }
    return false;
  });
  return found;
}

// The how-many-th openat call of the helper's save of `path` opens the file found by the walk
// for overwriting in place (O_RDWR | O_NOFOLLOW), as a trace of a save of the same kind shows.
int NthOpenToOverwrite(const TempDir& dir, const std::string& path) {
  const std::string log = dir.File("trace.log");
  EXPECT_EQ(std::system(("env " + std::string(kNoLeakCheck) + " strace -qq -e trace=openat -o '" +
                         log + "' " LARKSPUR_SAVE_HELPER " '" + path + "' >/dev/null")
                            .c_str()),
            0);
  int calls = 0;
  std::ifstream trace(log);
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with("openat(")) {
      ++calls;
      if (line.find("eq.dat\"") != std::string::npos && line.find("O_RDWR") != std::string::npos &&
          line.find("O_NOFOLLOW") != std::string::npos) {
        ::unlink(log.c_str());
        return calls;
      }
    }
  }
  ::unlink(log.c_str());
  return 0;
}

// The system call a process is stopped in, as /proc shows it: its number and arguments.
std::vector<std::string> SystemCallOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::vector<std::string> fields;
  for (std::string field; in >> field;) {
    fields.push_back(field);
  }
  return fields;
}

}  // namespace

// Two in-place saves of one file (a second name makes a save go in place): the first is held
// right before it cuts the file to its length, the second saves meanwhile. The second waits for
// the first instead of writing between its overwrite and its cut, which left the second's text
// followed by NUL bytes, and removed both copies of the old content.
TEST(RacingFiles, InPlaceSavesOfOneFileTakeTurns) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "strace missing or not allowed to trace: run scripts/deps test";
  }
  const struct {
    const char* name;
    int held;    // the position the held save writes
    int second;  // the position the other save writes
  } cases[] = {
      {"the held save's text is longer", 10, 3},
      {"the held save's text is shorter", 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, ContentAt(0));
    ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);

    Child held(std::string("env ") + kNoLeakCheck +
               " strace -f -qq -o /dev/null -e trace=ftruncate"
               " -e inject=ftruncate:delay_enter=1500000 " LARKSPUR_SAVE_HELPER " '" +
               path + "' " + std::to_string(c.held));
    // Its copy of the old content is named once it is complete, right before the overwrite.
    ASSERT_TRUE(WaitFor([&] { return !HiddenNames(dir).empty(); })) << "the held save began";
    Child second(std::string(LARKSPUR_SAVE_HELPER " '") + path + "' " + std::to_string(c.second));
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(held.Wait(), 0);

    EXPECT_EQ(ReadBytes(path), ContentAt(c.second)) << "the later save is whole, and the last";
    EXPECT_EQ(HiddenNames(dir), std::vector<std::string>{}) << "no copy is left";
  }
}

// A load held between its walk and its open while another program renames a new file over the
// old one, as the player's own writer or a second window does: the load reads the new file
// rather than failing with "Not a regular file".
TEST(RacingFiles, LoadReadsTheFileThatReplacedTheOneItFound) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "strace missing or not allowed to trace: run scripts/deps test";
  }
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, "10 10\r\n");

  // Which of the load's openat calls opens the file found by the walk.
  const std::string log = dir.File("trace.log");
  ASSERT_EQ(std::system(("env " + std::string(kNoLeakCheck) + " strace -qq -e trace=openat -o '" +
                         log + "' " LARKSPUR_SAVE_HELPER " --load '" + path + "' >/dev/null")
                            .c_str()),
            0);
  int nth = 0;
  int calls = 0;
  std::ifstream trace(log);
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with("openat(")) {
      ++calls;
      if (line.find("eq.dat\"") != std::string::npos && line.find("O_PATH") != std::string::npos &&
          line.find("O_NOFOLLOW") != std::string::npos) {
        nth = calls;
        break;
      }
    }
  }
  ASSERT_GT(nth, 0) << "the load's open of the file is not in the trace";
  ::unlink(log.c_str());

  const std::string output = dir.File("load.out");
  Child load(
      "env " + std::string(kNoLeakCheck) +
          " strace -qq -o /dev/null -e trace=openat -e inject=openat:delay_enter=1000000:when=" +
          std::to_string(nth) + " " LARKSPUR_SAVE_HELPER " --load '" + path + "'",
      output);
  const pid_t loader = TracedProgram(load.Pid(), LARKSPUR_SAVE_HELPER);
  ASSERT_GT(loader, 0);
  constexpr const char* kOpenAt = "257";
  // Stopped at the open of the file: O_PATH | O_NOFOLLOW | O_CLOEXEC.
  const std::string flags = "0x2a0000";
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<std::string> call = SystemCallOf(loader);

    return call.size() > 3 && call[0] == kOpenAt && call[3] == flags;
  })) << "the load was not held at its open (call "
      << nth << " of process " << loader << ")";
  WriteBytes(dir.File("eq.new"), "0.1 0.1\r\n");
  ASSERT_EQ(::rename(dir.File("eq.new").c_str(), path.c_str()), 0);

  EXPECT_EQ(load.Wait(), 0);
  EXPECT_EQ(ReadBytes(output), "band 1: -10\n") << "the load read the new file";
}

// A save without unnamed temporary files (FUSE, NFS, CIFS, vfat) names its temporary when it makes
// it and locks it right after. Held between the two, the temporary is another user's to open if
// its mode lets them: they could take its lock first and hold the save, and the window with it,
// for as long as they liked. It is made private instead, and a lock that another process of the
// same user took first (a save that takes it for stale) is never waited for: the save makes
// another one and goes on.
TEST(RacingFiles, NamedTemporaryIsNobodyElsesBeforeTheSaveHoldsIt) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "strace missing or not allowed to trace: run scripts/deps test";
  }
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  constexpr uid_t kOtherUser = 4321;
  const struct {
    const char* name;
    bool inPlace;    // an existing file with a second name; else a new file
    bool otherUser;  // the intruder is another user; else a process of the saver's own
  } cases[] = {
      {"new file, another user", false, true},
      {"new file, another process of the user", false, false},
      {"copy of an in-place save, another user", true, true},
      {"copy of an in-place save, another process of the user", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const std::string path = dir.File("eq.dat");
    if (c.inPlace) {
      WriteBytes(path, ContentAt(0));
      ::chmod(path.c_str(), 0666);
      ASSERT_EQ(::link(path.c_str(), dir.File("player.dat").c_str()), 0);
    }
    // The save is held at its first flock, the lock of its new temporary, for two seconds.
    Child save(std::string("env ") + kNoLeakCheck +
               " strace -f -qq -o /dev/null -e trace=flock"
               " -e inject=flock:delay_enter=2000000:when=1 " LARKSPUR_SAVE_HELPER
               " --named-temporaries '" +
               path + "' 7");
    std::string temporary;
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<std::string> hidden = HiddenNames(dir);
      temporary = hidden.empty() ? std::string() : dir.File(hidden.front());
      return !temporary.empty();
    })) << "the save made no temporary";
    int intruder = -1;
    if (c.otherUser) {
      const pid_t other = ::fork();
      if (other == 0) {
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
        const int fd = ::open(temporary.c_str(), O_RDONLY);
        ::_exit(!dropped ? 2 : fd < 0 && errno == EACCES ? 0 : 1);
      }
      int status = 0;
      ::waitpid(other, &status, 0);
      EXPECT_EQ(WEXITSTATUS(status), 0) << "another user opened the save's temporary";
    } else {
      intruder = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(intruder, 0);
      ASSERT_EQ(::flock(intruder, LOCK_EX | LOCK_NB), 0) << "the save locked it before";
    }
    EXPECT_EQ(save.Wait(), 0) << "the save ended well, without waiting for the intruder";
    if (intruder >= 0) {
      ::close(intruder);
    }
    EXPECT_EQ(ReadBytes(path), ContentAt(7));
    EXPECT_EQ(HiddenNames(dir), std::vector<std::string>{}) << "nothing hidden is left";
    if (!c.inPlace) {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      struct stat status {};
      ASSERT_EQ(::stat(path.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << "the new file has the usual mode";
    }
  }
}

// An in-place save is held between its walk and its open of the file while another program
// makes the name a symbolic link (to the file's second name) or a socket. The save walks again
// and meets what is there: it saves through the link, or tells that the name is no regular file,
// rather than "Too many levels of symbolic links" or "No such device or address".
TEST(RacingFiles, InPlaceSaveWalksAgainWhenTheNameChangesAfterTheWalk) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "strace missing or not allowed to trace: run scripts/deps test";
  }
  const struct {
    const char* name;
    bool socket;          // else a link
    const char* message;  // on the helper's standard error; empty: saved
  } cases[] = {
      {"the name became a link to the file's other name", false, ""},
      {"the name became a socket", true, "': Not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    const std::string other = dir.File("player.dat");
    WriteBytes(path, ContentAt(0));
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const int nth = NthOpenToOverwrite(dir, path);
    ASSERT_GT(nth, 0) << "the save's open of the file is not in the trace";
    WriteBytes(path, ContentAt(0));

    const std::string errors = dir.File("errors");
    Child save(
        "env " + std::string(kNoLeakCheck) +
        " strace -qq -o /dev/null -e trace=openat -e inject=openat:delay_enter=1500000:when=" +
        std::to_string(nth) + " " LARKSPUR_SAVE_HELPER " '" + path + "' 5 2>'" + errors + "'");
    const pid_t saver = TracedProgram(save.Pid(), LARKSPUR_SAVE_HELPER);
    ASSERT_GT(saver, 0);
    constexpr const char* kOpenAt = "257";
    const std::string flags = "0xa0902";  // O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<std::string> call = SystemCallOf(saver);
      return call.size() > 3 && call[0] == kOpenAt && call[3] == flags;
    })) << "the save was not held at its open";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    if (c.socket) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      path.copy(address.sun_path, path.size());
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
    } else {
      ASSERT_EQ(::symlink("player.dat", path.c_str()), 0);
    }
    const int status = save.Wait();
    const std::string told = ReadBytes(errors);
    if (c.message[0] == '\0') {
      EXPECT_EQ(status, 0) << told;
      EXPECT_EQ(ReadBytes(other), ContentAt(5)) << "saved through the link";
    } else {
      EXPECT_EQ(told, "Cannot save '" + path + c.message + "\n");
      EXPECT_EQ(ReadBytes(other), ContentAt(0));
    }
    EXPECT_EQ(HiddenNames(dir), std::vector<std::string>{});
  }
}
