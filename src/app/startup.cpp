#include "app/startup.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void SetUpFloatingPoint() {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  // Masked is the C library's default; the program must not depend on whoever ran before main.
  fedisableexcept(FE_ALL_EXCEPT);
}

namespace {

std::string programName = "larkspur-eq";
// The toolkit's complaints, kept as the reason to give if the toolkit then ends the process: the
// first about its platform (the display), which explains a failed start best, and the latest of
// all, which explains an end in the middle of a run. Messages may come from the toolkit's own
// threads.
std::mutex reasonMutex;
std::string platformReason;
std::string latestReason;
std::atomic<bool> toolkitEndGuarded{false};
// Whether the user asked for the toolkit's messages, by giving it rules for them.
bool toolkitMessagesAsked = false;
// Set by the first thread that ends the process with its line.
std::atomic_flag ending;

std::string FirstLine(const QString& message) {
  return message.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
}

[[noreturn]] void EndWithReason(std::string reason, bool starting) {
  if (ending.test_and_set()) {
    // Another thread is ending the process and has said why: the toolkit's Wayland event thread
    // and the main thread may both find the connection broken at the same moment. This one waits
    // for the end rather than say it twice.
    for (;;)
      pause();
  }
  {
    const std::lock_guard lock(reasonMutex);
    const std::string& known = starting ? platformReason : latestReason;
    if (!known.empty())
      reason = known;
  }
  const std::string line = programName + ": " + reason + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(0);
}

// The toolkit's words for a connection to the display that broke in the middle of a run, after
// which it ends the process at once: on X11, and on Wayland, where it calls _exit(1) right away,
// past every exit handler.
constexpr std::string_view kConnectionLost[] = {
    "The X11 connection broke",
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
};

bool SaysConnectionLost(const QString& message) {
  for (const std::string_view words : kConnectionLost) {
    if (message.startsWith(QLatin1String(words.data(), static_cast<qsizetype>(words.size()))))
      return true;
  }
  return false;
}

// The toolkit says only that it could not create its Wayland connection, and then that no
// platform plugin could be initialized, which sends the user to reinstall the program. What the
// user needs to know is which compositor was not there.
std::string WaylandCompositorUnreachable() {
  // The Wayland library's own rule: the default name when the variable is not set at all.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr)
    return "could not connect to the Wayland compositor \"wayland-0\" (WAYLAND_DISPLAY is not set)";
  if (*name == '\0')
    return "could not connect to a Wayland compositor (WAYLAND_DISPLAY is empty)";
  return std::string("could not connect to the Wayland compositor \"") + name + "\"";
}

void DropToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (toolkitMessagesAsked) {
    // The toolkit has already left out what its rules turn off.
    const std::string line = qFormatLogMessage(type, context, message).toStdString() + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  }
  if (type == QtFatalMsg) {
    // The toolkit cannot go on (most often: there is no display to connect to) and would abort
    // right after this. No window can be shown, so one line on standard error says why, and the
    // program ends like at any other end, with exit code 0.
    EndWithReason(FirstLine(message), true);
  }
  if (type == QtWarningMsg && toolkitEndGuarded.load() && SaysConnectionLost(message)) {
    // The display is gone and the toolkit ends the process right after this warning, through a
    // path that may first print lines of its own (the X library's "XIO: fatal IO error ...") or
    // that skips the program's exit handlers (Wayland's _exit(1)). Ending here keeps the end to
    // the one line that says why, with exit code 0.
    {
      const std::lock_guard lock(reasonMutex);
      latestReason = FirstLine(message);
    }
    EndWithReason(std::string(), false);
  }
  const bool noCompositor = message.startsWith(QLatin1String("Failed to create wl_display"));
  const bool aboutThePlatform =
      noCompositor ||
      (context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa"));
  if (type == QtWarningMsg || type == QtCriticalMsg) {
    const std::lock_guard lock(reasonMutex);
    latestReason = noCompositor ? WaylandCompositorUnreachable() : FirstLine(message);
    if (aboutThePlatform && platformReason.empty())
      platformReason = latestReason;
  }
}

void EndAfterToolkitExit() {
  if (toolkitEndGuarded.load())
    EndWithReason("the toolkit ended the program", false);
}

}  // namespace

void QuietToolkitMessages(std::string_view name) {
  if (!name.empty())
    programName = std::string(name.substr(name.find_last_of('/') + 1));
  const char* rules = std::getenv("QT_LOGGING_RULES");
  toolkitMessagesAsked = rules != nullptr && *rules != '\0';
  qInstallMessageHandler(DropToolkitMessage);
}

TToolkitEndGuard::TToolkitEndGuard() {
  static const bool registered = std::atexit(EndAfterToolkitExit) == 0;
  toolkitEndGuarded = registered;
}

TToolkitEndGuard::~TToolkitEndGuard() {
  toolkitEndGuarded = false;
}

void EndProcess() {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // What is still reachable (the toolkit's objects) is no leak; anything the program lost is, as
  // at any other end.
  __lsan_do_leak_check();
#endif
  _exit(0);
}
