// The bell rung on a real X server: the server reports every bell to the clients that ask for
// XKB's bell notices, with the pitch and duration it rang with, so a second client of the same
// server sees what the program asked of it.
#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "components/dialogs/beep.h"

// Xlib's macros (None, Bool, Status ...) would clash with Qt's names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

Q_DECLARE_METATYPE(TTone)

namespace {

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct TBell {
  int Pitch;
  int Duration;
};

}  // namespace

class BeepTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Display, TDisplayCloser> observer_;

  void SetServerBell(int pitch, int duration) {
    XKeyboardControl values{};
    values.bell_pitch = pitch;
    values.bell_duration = duration;
    XChangeKeyboardControl(observer_.get(), KBBellPitch | KBBellDuration, &values);
    XSync(observer_.get(), False);
  }

  TBell ServerBell() {
    XKeyboardState state{};
    XGetKeyboardControl(observer_.get(), &state);
    return {static_cast<int>(state.bell_pitch), static_cast<int>(state.bell_duration)};
  }

  // The bells rung since the last call, as the server reported them.
  std::vector<TBell> RungBells() {
    // A round trip on the program's connection: the server has done all it was asked, and
    // its notices to the observer are on their way before the observer's own round trip ends.
    xcb_connection_t* program =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    XSync(observer_.get(), False);
    std::vector<TBell> bells;
    while (XPending(observer_.get()) > 0) {
      XEvent event;
      XNextEvent(observer_.get(), &event);
      if (event.type == xkbEvent_ &&
          reinterpret_cast<XkbAnyEvent&>(event).xkb_type == XkbBellNotify) {
        const auto& bell = reinterpret_cast<XkbBellNotifyEvent&>(event);
        bells.push_back({bell.pitch, bell.duration});
      }
    }
    return bells;
  }

  int xkbEvent_ = 0;

 private Q_SLOTS:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    observer_.reset(XOpenDisplay(nullptr));
    QVERIFY(observer_ != nullptr);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    QVERIFY(XkbQueryExtension(observer_.get(), &opcode, &xkbEvent_, &error, &major, &minor));
    QVERIFY(XkbSelectEvents(observer_.get(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  }

  void ringsTheToneOnceAndSetsTheBellBack_data() {
    QTest::addColumn<int>("pitchBefore");
    QTest::addColumn<int>("durationBefore");
    QTest::addColumn<TTone>("tone");
    QTest::newRow("the error beep, from the server's defaults") << 400 << 100 << TTone{1000, 200};
    QTest::newRow("the error beep, from the user's own bell") << 2500 << 40 << TTone{1000, 200};
    QTest::newRow("a tone already set") << 1000 << 200 << TTone{1000, 200};
    QTest::newRow("another tone") << 400 << 100 << TTone{440, 1000};
  }

  void ringsTheToneOnceAndSetsTheBellBack() {
    QFETCH(int, pitchBefore);
    QFETCH(int, durationBefore);
    QFETCH(TTone, tone);
    SetServerBell(pitchBefore, durationBefore);
    RungBells();

    Beep(tone);

    const std::vector<TBell> rung = RungBells();
    QCOMPARE(rung.size(), std::size_t(1));
    QCOMPARE(rung.front().Pitch, tone.Frequency);
    QCOMPARE(rung.front().Duration, tone.Duration);
    const TBell after = ServerBell();
    QCOMPARE(after.Pitch, pitchBefore);
    QCOMPARE(after.Duration, durationBefore);
  }
};

QTEST_MAIN(BeepTest)
#include "beep_test.moc"
