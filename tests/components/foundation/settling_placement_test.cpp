// The placement that settles while the window manager takes a window over: with a frame that
// comes late, twice or never, with a manager that puts the window elsewhere, and where it stops.

#include <QTest>
#include <QWidget>
#include <optional>
#include <vector>

#include "components/foundation/settling_placement.h"

namespace {

constexpr QSize kSize(200, 100);
const QMargins kNone;
const QMargins kFrame(4, 24, 4, 4);
const QMargins kOtherFrame(6, 30, 6, 6);

// Where the test's placement puts the frame: its lower edge on a line, so that the place depends
// on the frame and the size alike.
QPoint FrameTarget(const QMargins& frame, const QSize& size) {
  return {50, 500 - size.height() - frame.top() - frame.bottom()};
}

// Where the inside of a window of `size` stands when its frame is where the target says.
QPoint InsideAt(const QMargins& frame, QSize size = kSize) {
  return FrameTarget(frame, size) + QPoint(frame.left(), frame.top());
}

// One moment of the manager's taking the window over: the clock, the frame it reports from then
// on, and what happens then: the manager moves the window (its inside to `MovedTo`), resizes it,
// or the window handles another event.
struct TStep {
  qint64 AtMs;
  QMargins Frame;
  std::optional<QPoint> MovedTo = std::nullopt;
  std::optional<QSize> ResizedTo = std::nullopt;
  // Neither: the window handles this event (the manager's answer to a request, a picture drawn).
  QEvent::Type Event = QEvent::Paint;
};
using TSteps = std::vector<TStep>;

// A shown top-level window that hands its events to the placement, as a form does; its frame and
// the clock are the test's.
class TPlacedWindow : public QWidget {
 public:
  TPlacedWindow() : placement([this](const QWidget&) { return frame; }, [this] { return now; }) {
    resize(kSize);
    show();
  }

  QMargins frame;
  qint64 now = 0;
  TSettlingPlacement placement;

 protected:
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    placement.EventHandled(*this, event->type());
    return handled;
  }
};

}  // namespace

Q_DECLARE_METATYPE(TSteps)
Q_DECLARE_METATYPE(QMargins)

class SettlingPlacementTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void settles_data() {
    QTest::addColumn<QMargins>("standIn");
    QTest::addColumn<TSteps>("steps");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<int>("placements");

    QTest::newRow("frame never known")
        << kNone << TSteps{{0, kNone}, {100, kNone}, {5000, kNone}} << InsideAt(kNone) << 1;
    // The layout settles before the manager has framed the window.
    QTest::newRow("never known, the size settles")
        << kNone << TSteps{{0, kNone, std::nullopt, QSize(220, 120)}, {100, kNone}}
        << InsideAt(kNone, QSize(220, 120)) << 2;
    QTest::newRow("frame arrives")
        << kNone << TSteps{{0, kNone}, {100, kFrame}} << InsideAt(kFrame) << 2;
    // A loaded machine: the user cannot take hold of a window before it has its frame.
    QTest::newRow("frame arrives late")
        << kNone << TSteps{{0, kNone}, {2000, kNone}, {5000, kFrame}} << InsideAt(kFrame) << 2;
    QTest::newRow("frame arrives with the first move")
        << kNone << TSteps{{100, kFrame, QPoint(300, 300)}} << InsideAt(kFrame) << 2;
    QTest::newRow("frame arrives twice")
        << kNone << TSteps{{100, kFrame}, {300, kOtherFrame}} << InsideAt(kOtherFrame) << 3;
    QTest::newRow("the stand-in was right")
        << kFrame << TSteps{{0, kNone}, {100, kFrame}} << InsideAt(kFrame) << 1;
    QTest::newRow("the size changes with the frame's arrival")
        << kFrame << TSteps{{100, kFrame, std::nullopt, QSize(220, 120)}}
        << InsideAt(kFrame, QSize(220, 120)) << 2;
    // The manager puts the frame where the inside was asked to go (i3), once.
    QTest::newRow("the manager puts it elsewhere")
        << kFrame << TSteps{{100, kFrame, InsideAt(kFrame) + QPoint(4, 24)}} << InsideAt(kFrame)
        << 2;
    // Three times again at most: the window stays where a manager that never gives in put it.
    QTest::newRow("the manager never gives in") << kFrame
                                                << TSteps{{100, kFrame, QPoint(300, 300)},
                                                          {200, kFrame, QPoint(310, 300)},
                                                          {300, kFrame, QPoint(320, 300)},
                                                          {400, kFrame, QPoint(330, 300)},
                                                          {500, kFrame, QPoint(340, 300)}}
                                                << QPoint(340, 300) << 4;
    // The frame's arrival, then its change, then moves: one count for all.
    QTest::newRow("one count for every cause") << kNone
                                               << TSteps{{100, kFrame},
                                                         {200, kOtherFrame},
                                                         {300, kOtherFrame, QPoint(300, 300)},
                                                         {400, kOtherFrame, QPoint(310, 300)}}
                                               << QPoint(310, 300) << 4;
    // Once the manager has reported the frame where it was put, the window is the user's.
    QTest::newRow("settled, then moved")
        << kFrame
        << TSteps{{100, kFrame, InsideAt(kFrame) + QPoint(0, 1)},
                  {200, kFrame, std::nullopt, std::nullopt, QEvent::Move},
                  {300, kFrame, QPoint(300, 300)}}
        << QPoint(300, 300) << 2;
    // Later moves are the user's.
    QTest::newRow("moved after the time limit")
        << kFrame << TSteps{{100, kFrame}, {1600, kFrame, QPoint(300, 300)}} << QPoint(300, 300)
        << 1;
    QTest::newRow("moved just before the time limit")
        << kNone << TSteps{{100, kFrame}, {1599, kFrame, QPoint(300, 300)}} << InsideAt(kFrame)
        << 3;
    // A resize once the frame is known is someone's choice, not the layout's.
    QTest::newRow("resized once the frame is known")
        << kFrame << TSteps{{100, kFrame}, {200, kFrame, std::nullopt, QSize(220, 120)}}
        << InsideAt(kFrame) << 1;
  }

  void settles() {
    QFETCH(QMargins, standIn);
    QFETCH(TSteps, steps);
    QFETCH(QPoint, inside);
    QFETCH(int, placements);

    TPlacedWindow window;
    window.placement.Place(
        window, [](const QMargins& frame, const QSize& size) { return FrameTarget(frame, size); },
        standIn);
    for (const TStep& step : steps) {
      window.now = step.AtMs;
      window.frame = step.Frame;
      if (step.MovedTo)
        window.setGeometry(QRect(*step.MovedTo, window.size()));
      else if (step.ResizedTo)
        window.resize(*step.ResizedTo);
      else
        window.placement.EventHandled(window, step.Event);
    }
    QCOMPARE(window.geometry().topLeft(), inside);
    QCOMPARE(window.placement.Placements(), placements);
  }

  // Maximized or full screen, the window is the manager's to place, frame or no frame, and stays
  // so once restored.
  void leavesAMaximizedWindow() {
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
      TPlacedWindow window;
      window.placement.Place(window, [](const QMargins& frame, const QSize& size) {
        return FrameTarget(frame, size);
      });
      window.setWindowState(state);
      const QRect whole = window.geometry();
      window.frame = kFrame;
      window.now = 100;
      for (const QEvent::Type type : {QEvent::Move, QEvent::Resize, QEvent::Paint})
        window.placement.EventHandled(window, type);
      QCOMPARE(window.geometry(), whole);
      // Restored, the frame may come back in steps; the window stays where the manager puts it.
      window.setWindowState(Qt::WindowNoState);
      window.frame = kOtherFrame;
      window.setGeometry(QRect(QPoint(300, 300), kSize));
      QCOMPARE(window.geometry().topLeft(), QPoint(300, 300));
      QCOMPARE(window.placement.Placements(), 1);
    }
  }

  // A window without a screen to go on is not placed, and nothing follows.
  void noScreenNoPlacement() {
    TPlacedWindow window;
    const QPoint before = window.geometry().topLeft();
    window.placement.Place(window,
                           [](const QMargins&, const QSize&) { return std::optional<QPoint>(); });
    window.frame = kFrame;
    window.placement.EventHandled(window, QEvent::Paint);
    QCOMPARE(window.geometry().topLeft(), before);
    QCOMPARE(window.placement.Placements(), 0);
  }
};

QTEST_MAIN(SettlingPlacementTest)
#include "settling_placement_test.moc"
