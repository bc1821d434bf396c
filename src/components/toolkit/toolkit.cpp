#include "components/toolkit/toolkit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>

#include "components/accessibility/atspi_events.h"
#include "components/accessibility/check_box_accessible.h"
#include "components/accessibility/form_accessible.h"
#include "components/accessibility/track_bar_accessible.h"
#include "components/forms/application.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/platform.h"
#include "components/toolkit/prompt_expose.h"
#include "runtime/end_request.h"

namespace {

// The requests to end that come as signals (SIGTERM at logout, shutdown or `systemctl stop`,
// SIGHUP when the terminal goes, SIGINT from Ctrl+C). A signal may arrive at any point, in
// the middle of the toolkit's work, so the handler only writes a byte into a pipe; the message
// loop reads it like any other event and ends the program the way closing the window does.
// Long work that holds up the loop (a load of a huge file) learns of it through the runtime's
// flag (end_request.h), stops and returns to the loop.
int endRequestPipe[2] = {-1, -1};

void WriteEndRequest(int /*signal*/) {
  const int saved = errno;
  RequestEnd();
  const char request = 1;
  // A full pipe already holds a request: nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = write(endRequestPipe[1], &request, 1);
  errno = saved;
}

// Once for the process: the pipe and the handlers stay until it ends, so that a signal in the
// last moments of the program ends nothing early either.
bool CatchEndRequests() {
  if (endRequestPipe[0] >= 0)
    return true;
  if (pipe2(endRequestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return false;
  struct sigaction action = {};
  action.sa_handler = WriteEndRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    sigaction(signal, &action, nullptr);
  return true;
}

// Ends the program as closing its window does: nothing is saved and nothing asked. A dialog or
// box that is up is left as if cancelled, and with it every loop, so that the program reaches
// its end (the fatal report's box, shown after the main loop, too).
void EndOnRequest() {
  char requests[64];
  while (read(endRequestPipe[0], requests, sizeof requests) > 0) {
  }
  if (Application != nullptr)
    Application->Terminate();
  if (QThread::currentThread()->loopLevel() > 0)
    QCoreApplication::exit(0);
}

// The toolkit's file dialog keeps its history, last folder, bookmarks and view in the user's
// settings (QtProject.conf under ~/.config) and reads them back in the next run; the program
// keeps no state between runs. The toolkit's settings of the user's scope are sent to a place
// that can be neither read nor made ("/dev/null" is no folder), so they are neither written nor
// taken from another program of the toolkit.
void KeepNoToolkitSettings() {
  const QString nowhere = QStringLiteral("/dev/null");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

// The toolkit's application object, with a last net for failures: the layer calls handlers
// inside toolkit callbacks and catches their failures itself (DispatchEvent), but a failure
// raised anywhere else in the layer's own event handling stops here, at the outermost toolkit
// frame of the event, and goes to the application's error handling like the others.
class TToolkitApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      HandleEventFailure(std::current_exception());
      return false;
    }
  }
};

}  // namespace

TToolkitConnection::TToolkitConnection(std::string_view programName)
    : programName_(programName.empty() ? std::string_view("larkspur-eq") : programName) {
  // What assistive technology sees of the layer's own controls, whoever made the toolkit's
  // application object.
  InstallFormAccessibility();
  InstallCheckBoxAccessibility();
  InstallTrackBarAccessibility();
  InstallAtSpiEventRepair();
  if (QCoreApplication::instance() != nullptr)
    return;
  // Before the toolkit starts, which takes a while: a request that comes meanwhile waits in
  // the pipe until the message loop runs.
  const bool catching = CatchEndRequests();
  KeepNoToolkitSettings();
  argv_[0] = programName_.data();
  toolkit_ = std::make_unique<TToolkitApplication>(argc_, argv_);
  InstallPromptExpose();
  if (catching) {
    endRequests_ = std::make_unique<QSocketNotifier>(endRequestPipe[0], QSocketNotifier::Read);
    QObject::connect(endRequests_.get(), &QSocketNotifier::activated, endRequests_.get(),
                     &EndOnRequest);
  }
}

TToolkitConnection::~TToolkitConnection() {
  // The notifier goes before the toolkit's application object.
  endRequests_.reset();
}

bool TToolkitConnection::TeardownCanHang() const {
  return Owner() && IsWayland();
}

void SetDesktopEntry(std::string_view name) {
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}
