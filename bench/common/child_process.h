#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Prints "<tool>: <message>" and ends the tool with status 1.
[[noreturn]] void die(const std::string& message);

// A program that a measuring tool started, its output kept aside in a log that is shown only if
// it fails.
struct ChildProcess {
  pid_t pid = 0;
  int logFd = -1;        // a temporary file, already unlinked
  double startedMs = 0;  // nowMs() right before the program was started
};

// Starts `args` (the program is looked up in PATH) with no input, its output into a new log and
// the environment of childEnvironment() with `settings` ("NAME=value") over it, leaving out the
// descriptor `closeFd` (the tool's X connection). With an `outputFd` its standard output goes
// there instead of the log. Dies if it cannot be started.
ChildProcess startChild(const std::vector<std::string>& args, int closeFd,
                        const std::vector<std::string>& settings = {}, int outputFd = -1);

// The whole of a child's log.
std::string readAll(int fd);

// The children's environment: ours, but always on the display server the tool measures on
// (QT_QPA_PLATFORM xcb unless setChildPlatform() names another), whatever QT_QPA_PLATFORM says.
std::vector<std::string> childEnvironment();

// The toolkit platform the children run on from now on ("xcb", "wayland").
void setChildPlatform(const std::string& platform);
// The user the children run as from now on (setpriv, for a tool run as root next to a
// compositor that runs as another user); empty: the tool's own.
void setChildUser(const std::string& user);
// The words that run a command as that user (none for the tool's own), for tools that talk to a
// child as its user must (callgrind_control finds a process by its user's name).
const std::vector<std::string>& childUserCommand();

// What ended a child, as waitpid() told it: "exit code 1", "signal Killed".
std::string describeStatus(int status);

// Kills the child at once and waits for it.
void killAndReap(pid_t pid);

// Asks the child to end (SIGTERM), and kills it if it has not ended within `graceMs`.
void stopChild(pid_t pid, double graceMs);

}  // namespace bench
