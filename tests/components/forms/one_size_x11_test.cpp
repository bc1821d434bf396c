// A window kept at one size by size steps, as under an X11 window manager: the steps while it is
// not maximized, none while it is, and another size taken back.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "components/forms/one_size_x11.h"

namespace {

constexpr QSize kSize(830, 414);
constexpr QSize kUndraggable(32767, 32767);

// A top-level window that hands its events to the keeper, as a form does.
class TSteppedWindow : public QWidget {
 public:
  TSteppedWindow() { keeper.Apply(*this, kSize); }

  TOneSizeBySizeSteps keeper;

 protected:
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    keeper.EventHandled(*this, event->type());
    return handled;
  }
};

}  // namespace

class OneSizeX11Test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window may grow without bound, so that a manager offers maximizing, but only in steps
  // that no drag reaches; its system window, made later, gets the steps too.
  void stepsNoDragReaches() {
    TSteppedWindow window;
    QCOMPARE(window.minimumSize(), kSize);
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->baseSize(), kSize);
    QCOMPARE(window.windowHandle()->sizeIncrement(), kUndraggable);
  }

  void stepsGoWhileMaximized_data() {
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
  }

  // A manager that keeps to the steps would leave a maximized window at its size; restored, the
  // steps are back.
  void stepsGoWhileMaximized() {
    QFETCH(Qt::WindowState, state);
    TSteppedWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(state);
    QCOMPARE(window.windowHandle()->sizeIncrement(), QSize());
    window.setWindowState(Qt::WindowNoState);
    QCOMPARE(window.windowHandle()->sizeIncrement(), kUndraggable);
    QTRY_COMPARE(window.size(), kSize);
  }

  // Another program's size, which some managers grant, goes back once the size has settled.
  void anotherSizeGoesBack() {
    TSteppedWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(1000, 600);
    QTRY_COMPARE(window.size(), kSize);
  }
};

QTEST_MAIN(OneSizeX11Test)
#include "one_size_x11_test.moc"
