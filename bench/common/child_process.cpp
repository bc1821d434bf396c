/*
 * Starts the programs a tool measures, collects their output and ends them. The platform and the
 * user's command prefix are state shared by the whole process: startChild() reads both at each
 * start, so they must be set before it and do not affect children already running. The caller gets
 * the PID and the log's descriptor, and has to reap the one and close the other; killAndReap() and
 * stopChild() do the reaping.
 */
#include "common/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/x_measuring.h"

extern char** environ;

namespace bench {

namespace {

std::string childPlatform = "xcb";
std::vector<std::string> asUser;  // the command that runs a child as another user

}  // namespace

void die(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
  std::exit(1);
}

ChildProcess startChild(const std::vector<std::string>& args, int closeFd,
                        const std::vector<std::string>& settings, int outputFd) {
  ChildProcess child;
  std::string logName = "/tmp/" + std::string(program_invocation_short_name) + ".XXXXXX";
  // mkostemp writes the real name over the X's, which the unlink below needs. O_CLOEXEC keeps this
  // descriptor out of the child; the copies made by dup2 do not carry the flag.
  child.logFd = mkostemp(logName.data(), O_CLOEXEC);
  if (child.logFd < 0)
    die("cannot create a temporary file");
  // The file lives on while a descriptor is open, so nothing stays in /tmp however the tool ends.
  unlink(logName.c_str());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd >= 0 ? outputFd : child.logFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child.logFd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, closeFd);
  std::vector<std::string> envStrings;
  for (std::string& entry : childEnvironment()) {
    // The '=' is part of the compared name, so a setting "LANGUAGE=de" does not replace "LANG=C".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const std::string& setting : settings)
      overridden = overridden || setting.compare(0, name.size(), name) == 0;
    if (!overridden)
      envStrings.push_back(std::move(entry));
  }
  envStrings.insert(envStrings.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  // These pointers reach into envStrings, which must not change until the spawn is done; the same
  // holds for argStrings below.
  for (std::string& entry : envStrings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  // With a user set, argv[0] is setpriv and the program follows its "--"; otherwise argv[0] is the
  // program itself.
  std::vector<std::string> argStrings = asUser;
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  child.startedMs = nowMs();
  const int error = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    die("cannot start " + args.front() + ": " + std::strerror(error));
  return child;
}

std::string readAll(int fd) {
  std::string text;
  // The child writes through this same file offset, so it has to be rewound first; reading to the
  // end puts it back behind the last output.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0)
      env.emplace_back(*entry);
  }
  env.emplace_back("QT_QPA_PLATFORM=" + childPlatform);
  return env;
}

void setChildPlatform(const std::string& platform) {
  childPlatform = platform;
}

const std::vector<std::string>& childUserCommand() {
  return asUser;
}

void setChildUser(const std::string& user) {
  // Cleared before the test, so an empty name also undoes an earlier user.
  asUser.clear();
  if (user.empty())
    return;
  const passwd* entry = getpwnam(user.c_str());
  if (entry == nullptr)
    die("no user " + user);
  // setpriv execs the program in its own process: the child's PID stays the program's.
  asUser = {"setpriv",
            "--reuid=" + std::to_string(entry->pw_uid),
            "--regid=" + std::to_string(entry->pw_gid),
            "--clear-groups",
            "--inh-caps=-all",
            "--"};
}

std::string describeStatus(int status) {
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

void killAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  // A signal can interrupt the wait, which is then taken up again; any other error, such as a
  // child already reaped, ends the loop.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void stopChild(pid_t pid, double graceMs) {
  kill(pid, SIGTERM);
  const double deadline = nowMs() + graceMs;
  // WNOHANG returns 0 while the child runs, so the loop looks every 10 ms until the deadline.
  while (waitpid(pid, nullptr, WNOHANG) != pid) {
    if (nowMs() > deadline) {
      killAndReap(pid);
      return;
    }
    usleep(10000);
  }
}

}  // namespace bench
