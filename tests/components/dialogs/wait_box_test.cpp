// Work run off the window's thread with a "Please wait" box: the window's message loop goes on
// meanwhile (its timers fire), the box shows only for work that lasts, its Cancel asks the work to
// give up, and what the work throws comes back to the caller, on the caller's thread.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "components/dialogs/wait_box.h"
#include "runtime/end_request.h"
#include "runtime/exceptions.h"

namespace {

const TWaitBoxRequest kRequest{.Caption = "Please wait", .Text = "Saving 'eq.dat' waits."};

QMessageBox* ShownBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible() && box->windowTitle() == "Please wait") {
      return box;
    }
  }
  return nullptr;
}

// Waits, a minute at most, for `done`.
template <typename Condition>
void WaitUntil(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

class WaitBoxTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void workEnds_data() {
    QTest::addColumn<QString>("work");
    // Whether the box must show. Quick work shows none, but on a loaded machine its thread may
    // start late enough for the box to show, so that is not asserted.
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("quick work") << "quick" << false << "done";
    QTest::newRow("quick failure") << "fails" << false << "Cannot save 'eq.dat': Disk full";
    QTest::newRow("work that lasts, then ends") << "lasts" << true << "done";
    QTest::newRow("work that waits, given up with Cancel") << "waits" << true << "given up";
  }

  void workEnds() {
    QFETCH(QString, work);
    QFETCH(bool, boxShown);
    QFETCH(QString, outcome);
    RequestGiveUp();  // left from before: the next work starts afresh
    std::atomic<bool> seen{false};
    bool workThread = false;
    // The window's side: its timers go on while the work runs; the box is found, and answered.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (QMessageBox* box = ShownBox()) {
        seen = true;
        if (work == "waits") {
          box->button(QMessageBox::Cancel)->click();
        }
      }
    });
    watch.start(10);
    const auto caller = std::this_thread::get_id();
    QString result = "done";
    try {
      RunWithWaitBox(kRequest, [&] {
        workThread = std::this_thread::get_id() != caller;
        if (work == "fails") {
          throw EInOutError("Cannot save 'eq.dat': Disk full");
        }
        if (work == "lasts") {
          WaitUntil([&] { return seen.load(); });
        }
        if (work == "waits") {
          WaitUntil([] { return GiveUpRequested(); });
          StopIfAsked();
        }
      });
    } catch (const EGivenUp&) {
      result = "given up";
    } catch (const EInOutError& error) {
      result = QString::fromStdString(error.Message());
    }
    watch.stop();
    QCOMPARE(result, outcome);
    QVERIFY(workThread);
    if (boxShown) {
      QVERIFY2(seen.load(), "no box showed while the work lasted");
    }
    QCOMPARE(ShownBox(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }
};

QTEST_MAIN(WaitBoxTest)
#include "wait_box_test.moc"
