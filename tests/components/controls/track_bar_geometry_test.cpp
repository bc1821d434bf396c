// Where the slider's parts lie, worked out from the groove and the thumb that a style places, for
// a slider of -12..12 dB as the window has them: vertical with the maximum at the top, and the
// same slider turned on its side. No widget is needed; the slider's input and pictures are
// tested on real sliders in control_input_test and control_appearance_test.

#include <QStyle>
#include <QTest>

#include "components/controls/track_bar_geometry.h"

namespace {

// The groove runs from 5 to 194 along the axis and the thumb is 16 long, so the thumb's start
// travels through 174 pixels: +12 dB starts it at 5, +1 dB at 85, 0 dB at 92 and -12 dB at 179
// when vertical; the other way round when horizontal (+1 dB at 99).
TTrackBarGeometry Slider(bool horizontal, int position) {
  const int start = 5 + QStyle::sliderPositionFromValue(-12, 12, position, 174, !horizontal);
  TTrackBarGeometry geometry{.size = QSize(30, 200),
                             .horizontal = horizontal,
                             .upsideDown = !horizontal,
                             .groove = QRect(2, 5, 10, 190),
                             .thumb = QRect(1, start, 14, 16),
                             .min = -12,
                             .max = 12,
                             .position = position,
                             .tickInterval = 1};
  if (horizontal) {
    geometry.size = geometry.size.transposed();
    geometry.groove = geometry.groove.transposed().translated(3, -3);
    geometry.thumb = QRect(start, 1, 16, 14);
  }
  return geometry;
}

}  // namespace

class TrackBarGeometryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void positionsAndPixelsMatch_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("thumbStart");
    QTest::addColumn<int>("centre");
    QTest::newRow("vertical, the maximum at the top") << false << 12 << 5 << 13;
    QTest::newRow("vertical, the middle") << false << 0 << 92 << 100;
    QTest::newRow("vertical, the minimum at the bottom") << false << -12 << 179 << 187;
    QTest::newRow("horizontal, the minimum on the left") << true << -12 << 5 << 13;
    QTest::newRow("horizontal, the maximum on the right") << true << 12 << 179 << 187;
    QTest::newRow("vertical, dragged above the top") << false << 12 << -50 << 13;
    QTest::newRow("horizontal, dragged beyond the right") << true << 12 << 300 << 187;
  }
  void positionsAndPixelsMatch() {
    QFETCH(bool, horizontal);
    QFETCH(int, position);
    QFETCH(int, thumbStart);
    QFETCH(int, centre);
    const TTrackBarGeometry geometry = Slider(horizontal, 0);
    QCOMPARE(geometry.CentreAt(position), centre);
    QCOMPARE(geometry.PositionAtThumbStart(thumbStart), position);
  }

  // The track beside the thumb moves the position toward the pointer; the thumb's own pixels,
  // to the first and the last, do not.
  void directionTowardAPoint_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("along");
    QTest::addColumn<int>("direction");
    QTest::newRow("vertical, just above the thumb: up") << false << 91 << 1;
    QTest::newRow("vertical, the thumb's first pixel") << false << 92 << 0;
    QTest::newRow("vertical, the thumb's last pixel") << false << 107 << 0;
    QTest::newRow("vertical, just below the thumb: down") << false << 108 << -1;
    QTest::newRow("horizontal, left of the thumb: down") << true << 91 << -1;
    QTest::newRow("horizontal, right of the thumb: up") << true << 108 << 1;
  }
  void directionTowardAPoint() {
    QFETCH(bool, horizontal);
    QFETCH(int, along);
    QFETCH(int, direction);
    const TTrackBarGeometry geometry = Slider(horizontal, 0);
    const QPoint point = horizontal ? QPoint(along, 7) : QPoint(7, along);
    QCOMPARE(geometry.Along(point), along);
    QCOMPARE(geometry.DirectionToward(point), direction);
  }

  void paintedParts() {
    TTrackBarGeometry geometry = Slider(false, 0);
    // The groove reaches a pixel beyond the centres of both ends, under the thumb's middle.
    QCOMPARE(geometry.PaintedGroove(), QRect(5, 12, 5, 177));
    QCOMPARE(Slider(true, 0).PaintedGroove(), QRect(12, 5, 177, 5));
    QCOMPARE(geometry.PositionMark(), QRect(4, 100, 8, 1));
    // The thumb at the slider's edge leaves the ring of the focus rectangle free.
    geometry.thumb = QRect(0, 0, 30, 16);
    QCOMPARE(geometry.PaintedThumb(), QRect(1, 1, 28, 15));
  }

  void tickMarks_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("first");
    QTest::newRow("vertical, every position") << false << 1 << 30 << 25 << QRect(16, 187, 13, 1);
    QTest::newRow("horizontal, every position") << true << 1 << 30 << 25 << QRect(13, 16, 1, 13);
    QTest::newRow("every fifth, from the minimum")
        << false << 5 << 30 << 5 << QRect(16, 187, 13, 1);
    QTest::newRow("no interval: none") << false << 0 << 30 << 0 << QRect();
    QTest::newRow("no room beside the thumb: none") << false << 1 << 17 << 0 << QRect();
  }
  void tickMarks() {
    QFETCH(bool, horizontal);
    QFETCH(int, interval);
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(QRect, first);
    TTrackBarGeometry geometry = Slider(horizontal, 0);
    geometry.tickInterval = interval;
    (horizontal ? geometry.size.rheight() : geometry.size.rwidth()) = width;
    const std::vector<QRect> marks = geometry.TickMarks();
    QCOMPARE(int(marks.size()), count);
    if (count > 0)
      QCOMPARE(marks.front(), first);
  }

  // A step repaints the rows between the thumb's old and new places, widened to the value's box
  // beside the slider, and the strip between the slider and the box; nothing else.
  void changedBand_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QRect>("painted");
    QTest::addColumn<QRect>("boxBefore");
    QTest::addColumn<QRect>("boxAfter");
    QTest::addColumn<QRect>("slider");
    QTest::addColumn<QRect>("gap");
    const QRect none;
    QTest::newRow("before the first paint: all of it")
        << false << none << none << none << QRect(0, 0, 30, 200) << none;
    QTest::newRow("vertical, no box: the rows of both places")
        << false << QRect(1, 99, 14, 16) << none << none << QRect(0, 85, 30, 30) << none;
    QTest::newRow("horizontal: the columns of both places")
        << true << QRect(85, 1, 16, 14) << none << none << QRect(85, 0, 30, 30) << none;
    QTest::newRow("box on the right: its rows and the strip up to it")
        << false << QRect(1, 99, 14, 16) << QRect(34, 97, 40, 20) << QRect(34, 83, 40, 20)
        << QRect(0, 83, 30, 34) << QRect(QPoint(30, 83), QPoint(33, 116));
    QTest::newRow("box on the left: the strip from it")
        << false << QRect(1, 99, 14, 16) << none << QRect(-44, 80, 40, 20) << QRect(0, 80, 30, 35)
        << QRect(QPoint(-4, 80), QPoint(-1, 114));
    QTest::newRow("box over the slider: no strip")
        << false << QRect(1, 99, 14, 16) << none << QRect(10, 80, 40, 20) << QRect(0, 80, 30, 35)
        << none;
  }
  void changedBand() {
    QFETCH(bool, horizontal);
    QFETCH(QRect, painted);
    QFETCH(QRect, boxBefore);
    QFETCH(QRect, boxAfter);
    QFETCH(QRect, slider);
    QFETCH(QRect, gap);
    // The thumb now stands at +1 dB: from 85 along the axis when vertical, 99 when horizontal.
    const TTrackBarGeometry geometry = Slider(horizontal, 1);
    const TTrackBarGeometry::TChangedBand band = geometry.ChangedBand(painted, boxBefore, boxAfter);
    QCOMPARE(band.slider, slider);
    QCOMPARE(band.gap, gap);
  }
};

QTEST_APPLESS_MAIN(TrackBarGeometryTest)
#include "track_bar_geometry_test.moc"
