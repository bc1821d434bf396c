// A window kept at one size on Wayland while it may still be maximized: which sizes it declines,
// and when it lets the compositor offer maximizing.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "components/forms/one_size_wayland.h"

namespace {

constexpr QSize kSize(830, 414);

// A top-level window that hands its events to the keeper, as a form does.
class TKeptWindow : public QWidget {
 public:
  TKeptWindow() { keeper.Apply(*this, kSize); }

  TOneSizeByDecliningSizes keeper;

 protected:
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    keeper.EventHandled(*this, event->type());
    return handled;
  }
};

// Lets the window draw its first picture and the event loop take the next turn.
void ShowAndSettle(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_COMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

}  // namespace

class OneSizeWaylandTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Before it shows, the window cannot be resized at all, so that a tiling compositor floats it;
  // once shown it may grow, so that the compositor offers maximizing.
  void opensFixedThenDropsTheLargestSize() {
    TKeptWindow window;
    QCOMPARE(window.minimumSize(), kSize);
    QCOMPARE(window.maximumSize(), kSize);
    ShowAndSettle(window);
    QCOMPARE(window.minimumSize(), kSize);
    QCOMPARE(window.size(), kSize);
  }

  // Every size the compositor proposes outside maximized and full screen goes back to the one.
  void declinesOtherSizesWhileNormal() {
    TKeptWindow window;
    ShowAndSettle(window);
    for (const QSize proposed : {QSize(1000, 600), QSize(831, 414), QSize(830, 500)}) {
      window.resize(proposed);
      QTRY_COMPARE(window.size(), kSize);
    }
  }

  // Maximized or full screen, the compositor's size is kept; restored, the one size is back.
  void keepsTheScreenWhenMaximizedOrFullScreen() {
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
      TKeptWindow window;
      ShowAndSettle(window);
      // The platform gives the window the size of its screen, whatever that is.
      window.setWindowState(state);
      QTRY_VERIFY(window.size() != kSize);
      const QSize screen = window.size();
      QCoreApplication::processEvents();
      QCOMPARE(window.size(), screen);
      window.setWindowState(Qt::WindowNoState);
      QTRY_COMPARE(window.size(), kSize);
    }
  }

  // Hidden and shown again, the window is new to the compositor and opens fixed again.
  void opensFixedAgainAfterHiding() {
    TKeptWindow window;
    ShowAndSettle(window);
    window.hide();
    QCOMPARE(window.maximumSize(), kSize);
    ShowAndSettle(window);
  }
};

QTEST_MAIN(OneSizeWaylandTest)
#include "one_size_wayland_test.moc"
