// Measures how quickly a Qt program gets its window onto the screen, from outside the process, so
// the programs measured need no timing hook of their own.
//
// For each run it starts the program, waits on the X server for the MapNotify of a top-level
// window whose _NET_WM_PID is the child's, and at that moment takes
//   - the wall time since the program was started,
//   - the CPU time (user + system, all threads) the process has used so far,
//   - its peak resident set (VmHWM),
// then kills it. The programs run in turn (program, baseline, bare, program, ...) so that drift in
// the machine's load spreads evenly over all three, and the medians are compared.
//
// It needs an X server without a window manager: a manager reparents top-levels into frames, and
// the MapNotify on the root would then be the frame's. scripts/bench-startup sets this up.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double mapMs;   // exec to MapNotify
  double cpuMs;   // user + system CPU time at that moment
  double hwmMiB;  // peak resident set at that moment
};

struct Subject {
  std::string label;
  std::string path;
  std::vector<Sample> samples;
};

struct Options {
  int runs = 15;
  int timeoutSeconds = 30;
  std::string program, baseline, bare;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "measure_startup: %s\n", message.c_str());
  std::exit(1);
}

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The CPU clock of another process counts every thread, the ended ones too, in nanoseconds; the
// utime and stime fields of /proc/<pid>/stat hold the same sum but only in 10 ms ticks, which is
// too coarse for start-ups of a few hundred milliseconds.
std::optional<double> processCpuMs(pid_t pid) {
  clockid_t clock{};
  if (clock_getcpuclockid(pid, &clock) != 0)
    return std::nullopt;
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0)
    return std::nullopt;
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::optional<double> peakRssMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream fields(line.substr(6));
      double kib = 0;
      if (fields >> kib)
        return kib / 1024.0;
    }
  }
  return std::nullopt;
}

// Windows vanish while we look at them (an earlier run's, a child's helper windows); such errors
// are expected and must not end the tool.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

bool redirectRefused = false;
int noteRedirectRefused(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess)
    redirectRefused = true;
  return 0;
}

// Only one client may redirect the root's substructure, and a window manager always does.
bool windowManagerRunning(Display* display) {
  redirectRefused = false;
  XSetErrorHandler(noteRedirectRefused);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  XSync(display, False);
  XSetErrorHandler(ignoreXError);
  return redirectRefused;
}

std::optional<pid_t> windowPid(Display* display, Window window, Atom netWmPid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<pid_t> pid;
  if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr)
    XFree(data);
  return pid;
}

std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

// The children's environment: ours, but always on the X server, whatever QT_QPA_PLATFORM says.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0)
      env.emplace_back(*entry);
  }
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  return env;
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
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

Sample measureOnce(Display* display, const Subject& subject, int timeoutSeconds) {
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  const Window root = DefaultRootWindow(display);

  // The child's messages are kept aside and shown only if it fails.
  char logName[] = "/tmp/measure_startup.XXXXXX";
  const int logFd = mkostemp(logName, O_CLOEXEC);
  if (logFd < 0)
    die("cannot create a temporary file");
  unlink(logName);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, logFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, logFd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, ConnectionNumber(display));

  std::vector<std::string> envStrings = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : envStrings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = subject.path;
  char* argv[] = {path.data(), nullptr};

  XSync(display, True);  // drop events of earlier runs
  pid_t pid = 0;
  const double start = nowMs();
  const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0)
    die("cannot start " + path + ": " + std::strerror(spawnError));

  const double deadline = start + timeoutSeconds * 1e3;
  pollfd xfd{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root)
        continue;
      const double mappedAt = nowMs();
      if (windowPid(display, event.xmap.window, netWmPid) != pid)
        continue;
      const std::optional<double> cpu = processCpuMs(pid);
      const std::optional<double> hwm = peakRssMiB(pid);
      killAndReap(pid);
      close(logFd);
      if (!cpu || !hwm)
        die("cannot read the CPU time or memory of " + path);
      return {mappedAt - start, *cpu, *hwm};
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      const std::string log = readAll(logFd);
      die(path + " ended before its window was mapped (" + describeStatus(status) + ")\n" + log);
    }
    if (nowMs() > deadline) {
      killAndReap(pid);
      die(path + " mapped no window within " + std::to_string(timeoutSeconds) + " s\n" +
          readAll(logFd));
    }
    poll(&xfd, 1, 20);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field>
std::vector<double> column(const Subject& subject, Field field) {
  std::vector<double> values;
  for (const Sample& sample : subject.samples)
    values.push_back(sample.*field);
  return values;
}

struct Medians {
  double mapMs, cpuMs, hwmMiB;
};

Medians mediansOf(const Subject& subject) {
  return {median(column(subject, &Sample::mapMs)), median(column(subject, &Sample::cpuMs)),
          median(column(subject, &Sample::hwmMiB))};
}

void printTable(const std::vector<Subject>& subjects) {
  std::printf("%-16s %22s %22s %24s\n", "", "map ms (min..max)", "CPU ms (min..max)",
              "peak RSS MiB (min..max)");
  for (const Subject& subject : subjects) {
    auto range = [&](auto field) {
      const std::vector<double> values = column(subject, field);
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      char text[64];
      std::snprintf(text, sizeof text, "%.1f (%.1f..%.1f)", median(values), *low, *high);
      return std::string(text);
    };
    std::printf("%-16s %22s %22s %24s\n", subject.label.c_str(), range(&Sample::mapMs).c_str(),
                range(&Sample::cpuMs).c_str(), range(&Sample::hwmMiB).c_str());
  }
}

void printComparison(const Subject& subject, const Subject& reference, bool withTarget) {
  const Medians a = mediansOf(subject);
  const Medians b = mediansOf(reference);
  const double timeRatio = a.mapMs / b.mapMs;
  const double cpuRatio = a.cpuMs / b.cpuMs;
  const double rssDelta = a.hwmMiB - b.hwmMiB;
  std::printf("%s / %s: time %.2fx, CPU %.2fx, peak RSS %+.1f MiB", subject.label.c_str(),
              reference.label.c_str(), timeRatio, cpuRatio, rssDelta);
  if (withTarget) {
    const bool met = timeRatio <= 1.1 && cpuRatio <= 1.1 && rssDelta <= 3.0;
    std::printf("  [target <= 1.10x, <= 1.10x, <= +3.0 MiB: %s]", met ? "met" : "NOT MET");
  }
  std::printf("\n");
}

void usage() {
  std::fprintf(stderr,
               "usage: measure_startup --baseline PATH --bare PATH [--program PATH] [--runs N]\n"
               "                       [--timeout SECONDS]\n"
               "Runs under an X server without a window manager "
               "(scripts/lib/xsession.sh --no-wm -- ...).\n");
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc)
      usage();
    const std::string value = argv[++i];
    if (name == "--program") {
      options.program = value;
    } else if (name == "--baseline") {
      options.baseline = value;
    } else if (name == "--bare") {
      options.bare = value;
    } else if (name == "--runs" || name == "--timeout") {
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || number < 1 || number > 1000)
        usage();
      (name == "--runs" ? options.runs : options.timeoutSeconds) = static_cast<int>(number);
    } else {
      usage();
    }
  }
  if (options.baseline.empty() || options.bare.empty())
    usage();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);

  std::vector<Subject> subjects;
  if (options.program.empty() || access(options.program.c_str(), X_OK) != 0) {
    std::printf("larkspur-eq not built%s%s: measuring the baseline against the bare window only\n",
                options.program.empty() ? "" : " at ", options.program.c_str());
  } else {
    subjects.push_back({"larkspur-eq", options.program, {}});
  }
  subjects.push_back({"plain widgets", options.baseline, {}});
  subjects.push_back({"bare window", options.bare, {}});
  for (const Subject& subject : subjects) {
    if (access(subject.path.c_str(), X_OK) != 0)
      die(subject.path + " is not an executable");
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    die("cannot open the X display (is DISPLAY set?)");
  if (windowManagerRunning(display)) {
    die("a window manager runs on this display; use a server without one "
        "(scripts/lib/xsession.sh --no-wm -- ...)");
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  // One round first, not counted: it fills the page cache and the server's font and glyph caches,
  // which would otherwise all be charged to whichever program ran first.
  for (const Subject& subject : subjects)
    measureOnce(display, subject, options.timeoutSeconds);
  for (int run = 0; run < options.runs; ++run) {
    for (Subject& subject : subjects) {
      subject.samples.push_back(measureOnce(display, subject, options.timeoutSeconds));
    }
  }
  XCloseDisplay(display);

  std::printf("start-up until the window is mapped, median of %d runs each\n", options.runs);
  printTable(subjects);
  const Subject& bare = subjects.back();
  const Subject& baseline = subjects[subjects.size() - 2];
  if (subjects.size() == 3) {
    printComparison(subjects.front(), baseline, true);
    printComparison(subjects.front(), bare, false);
  }
  printComparison(baseline, bare, false);
  return 0;
}
