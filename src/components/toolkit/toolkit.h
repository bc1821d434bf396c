#pragma once

#include <memory>
#include <string>
#include <string_view>

class QApplication;
class QSocketNotifier;

// Names the desktop entry (the name of its .desktop file, without the extension) that the
// program's windows belong to, so that task bars and docks show the entry's name and icon for
// them. Call it before the first window is shown.
void SetDesktopEntry(std::string_view name);

// The process's connection to the toolkit: its application object, without which no window and
// no message box can exist, and the layer's accessibility for assistive technology.
//
// The first connection made in the process creates the toolkit's application object and
// destroys it again when it goes; connections made while one exists (as under a test runner that
// made its own) share it and leave it alone. The toolkit is handed the program's name and
// nothing else, so that no command-line argument can change what the program does; the
// toolkit's own environment (DISPLAY, QT_QPA_PLATFORM ...) still applies.
//
// The connection that creates the toolkit also makes SIGTERM, SIGHUP and SIGINT end the program
// the way closing its window does (through the message loop, with nothing saved or asked; a
// file being loaded meanwhile stops at its next read, end_request.h), and keeps the toolkit from
// storing settings of its own, such as its file dialog's history, in the user's home: the program
// keeps no state between runs. On X11 it also has uncovered parts of its windows shown at once
// (prompt_expose.h).
class TToolkitConnection {
 public:
  explicit TToolkitConnection(std::string_view programName);
  ~TToolkitConnection();
  TToolkitConnection(const TToolkitConnection&) = delete;
  TToolkitConnection& operator=(const TToolkitConnection&) = delete;

  // True when this connection created the toolkit's application object.
  bool Owner() const { return toolkit_ != nullptr; }

  // True when this connection created the toolkit and the toolkit's own teardown, when the
  // connection goes, may never end. On Wayland the toolkit stops its event threads as it goes,
  // and a stop that comes while the main thread has just readied a read for one of them leaves
  // that read unfinished for good: the other event thread then waits on it forever, and the main
  // thread on that thread. Whoever owns the process should end it before then (nothing of the
  // teardown matters once the windows are gone: the compositor frees what a client leaves when
  // it disconnects). On X11 the toolkit's teardown is sound and also hands what the program put
  // on the clipboard over to the desktop's clipboard manager, so it runs there.
  bool TeardownCanHang() const;

 private:
  // The toolkit keeps referring to its argument count and vector while it exists.
  std::string programName_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> toolkit_;
  std::unique_ptr<QSocketNotifier> endRequests_;
};
