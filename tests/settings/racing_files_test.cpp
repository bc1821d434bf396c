// Two programs at one file at the same moment, made certain with strace: one of them is held at a
// chosen system call while the other acts. The program's own save and load run alone in
// processes of their own (save_helper).

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
