#include "components/dialogs/wait_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "components/dialogs/dialog_owner.h"
#include "runtime/end_request.h"

namespace {

// Work that ends within this time shows nothing: most saves take a few milliseconds, and a box
// that flashes up for them would only alarm.
constexpr int kPatienceMs = 400;

QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

void RunWithWaitBox(const TWaitBoxRequest& request, const std::function<void()>& work) {
  ClearGiveUp();
  if (QApplication::instance() == nullptr) {
    work();
    return;
  }
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  QEventLoop loop;
  // No exception leaves the thread: it is carried over and thrown again below, outside any frame
  // of the toolkit's.
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true);
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  QTimer patience;
  patience.setSingleShot(true);
  QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
  patience.start(kPatienceMs);
  // Painting, the desktop's pings and timers go on; keys, clicks and the window manager's
  // request to close wait in the queue until the work is over.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  patience.stop();

  // A program told to end meanwhile shows no box: the work sees the request itself and stops.
  const bool waited = !done.load() && !EndRequested();
  if (waited) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QMessageBox box(QMessageBox::Information, QString::fromStdString(request.Caption),
                    DisplayText(request.Text), QMessageBox::Cancel, nullptr);
    MakeTransientFor(box, DialogOwner());
    box.setTextFormat(Qt::PlainText);
    // While it shows, the box alone takes input: the windows it blocks get no keys, clicks or
    // requests to close.
    box.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&box, &QDialog::finished, [] { RequestGiveUp(); });
    box.show();
    loop.exec();
    if (!done.load()) {
      // The message loop is ending (the program was told to end): the work is asked to give up,
      // which it does at its next look at what it waits for.
      RequestGiveUp();
    }
    box.hide();
  }
  worker.join();
  if (waited) {
    QGuiApplication::restoreOverrideCursor();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}
