// What the user sees of sliders, check boxes, labels, buttons and captioned boxes, measured on
// rendered pixels under a light, a dark and a high-contrast palette: every tick, groove, box,
// label, frame and button edge stands out from what lies around it by 3:1 or more (WCAG's
// non-text contrast), the groove is plain (no range filled), and exactly the focused control
// shows a focus rectangle of 3:1 or more.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>

#include "components/controls/button.h"
#include "components/controls/check_box.h"
#include "components/controls/group_box.h"
#include "components/controls/label.h"
#include "components/controls/track_bar.h"
#include "components/forms/class_registry.h"
#include "components/test_form.h"

#ifndef LARKSPUR_SOURCE_DIR
#error "LARKSPUR_SOURCE_DIR must name the source tree"
#endif

namespace {

constexpr double kMinimum = 3.0;

double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A palette from a colour scheme file as the qt6ct desktop tool writes it.
QPalette SchemePalette(const QString& path) {
  if (!QFile::exists(path))
    qFatal("no colour scheme at %s (run ./scripts/deps)", qPrintable(path));
  QSettings scheme(path, QSettings::IniFormat);
  QPalette palette;
  const struct {
    const char* key;
    QPalette::ColorGroup group;
  } groups[] = {{"ColorScheme/active_colors", QPalette::Active},
                {"ColorScheme/inactive_colors", QPalette::Inactive},
                {"ColorScheme/disabled_colors", QPalette::Disabled}};
  // A scheme holds a colour for each role up to the placeholder text, in the order of Qt's
  // roles. The accent that Qt 6.6 added comes after them and is missing from the schemes that
  // qt6ct ships (21 colours in qt6ct 0.7 and 0.9 alike): it takes the highlight, as Qt's accent
  // does where none is set.
  constexpr int kSchemeRoles = QPalette::PlaceholderText + 1;
  for (const auto& g : groups) {
    const QStringList colors = scheme.value(QLatin1StringView(g.key)).toStringList();
    if (colors.size() < kSchemeRoles)
      qFatal("%s: %s has %d colours, not %d", qPrintable(path), g.key, int(colors.size()),
             kSchemeRoles);
    const int roles = std::min(int(colors.size()), int(QPalette::NColorRoles));
    for (int role = 0; role < roles; ++role)
      palette.setColor(g.group, QPalette::ColorRole(role), QColor(colors[role].trimmed()));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (roles <= QPalette::Accent)
      palette.setColor(g.group, QPalette::Accent, palette.color(g.group, QPalette::Highlight));
#endif
  }
  return palette;
}

QPalette NamedPalette(const QString& name) {
  if (name == "light")
    return QApplication::style()->standardPalette();
  if (name == "dark")  // what users of the qt6ct tool get with its "darker" scheme
    return SchemePalette(QStringLiteral("/usr/share/qt6ct/colors/darker.conf"));
  return SchemePalette(QStringLiteral(LARKSPUR_SOURCE_DIR "/scripts/palettes/high-contrast.conf"));
}

// A window as the equalizer's: two sliders, a mute box, a captioned box, a label and a button.
struct TFixture {
  explicit TFixture(const QPalette& palette) {
    QApplication::setPalette(palette);
    form.InitForm();
    form.SetWidth(300);
    form.SetHeight(200);
    for (int i = 0; i < 2; ++i) {
      auto* slider = new TTrackBar(&form, &form);
      slider->SetOrientation(trVertical);
      slider->SetMin(-12);
      slider->SetMax(12);
      slider->SetBounds(8 + 24 * i, 24, 21, 120);
      sliders[i] = slider;
    }
    mute = new TCheckBox(&form, &form);
    mute->SetBounds(70, 144, 17, 20);
    lock = new TCheckBox(&form, &form);
    lock->SetCaption(QStringLiteral("Lock right/left"));
    lock->SetBounds(100, 100, 130, 20);
    label = new TLabel(&form, &form);
    label->SetCaption(QStringLiteral("+12 dB"));
    label->SetBounds(100, 130, 37, 20);
    button = new TButton(&form, &form);
    button->SetCaption(QStringLiteral("Save"));
    button->SetBounds(200, 8, 80, 30);
    group = new TGroupBox(&form, &form);
    group->SetCaption(QStringLiteral("Left Channel"));
    group->SetBounds(200, 50, 90, 40);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
      qFatal("the window does not become active");
  }
  ~TFixture() { QApplication::setPalette(QPalette()); }

  QColor Background() const { return form.palette().color(QPalette::Window); }

  TTestForm form{nullptr};
  TTrackBar* sliders[2];
  TCheckBox* mute;
  TCheckBox* lock;
  TLabel* label;
  TButton* button;
  TGroupBox* group;
};

QImage Picture(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Rows of x0..x1 that hold a pixel standing out from `background` by kMinimum, counted as runs.
int MarkedRuns(const QImage& image, int x0, int x1, int y0, int y1, QColor background) {
  int runs = 0;
  bool inRun = false;
  for (int y = y0; y <= y1; ++y) {
    bool marked = false;
    for (int x = x0; x <= x1 && !marked; ++x)
      marked = Contrast(image.pixelColor(x, y), background) >= kMinimum;
    if (marked && !inRun)
      ++runs;
    inRun = marked;
  }
  return runs;
}

// A picture shrunk by `factor` as a compositor samples it: each pixel shown takes the colour at
// its centre's place in the picture, blended from the four pixels around that place, or that of
// the nearest pixel.
QImage Shrunk(const QImage& picture, double factor, bool blended) {
  QImage shown((QSizeF(picture.size()) * factor).toSize(), QImage::Format_RGB32);
  const auto clampX = [&](int x) { return std::clamp(x, 0, picture.width() - 1); };
  const auto clampY = [&](int y) { return std::clamp(y, 0, picture.height() - 1); };
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const double px = (x + 0.5) / factor - 0.5;
      const double py = (y + 0.5) / factor - 0.5;
      if (!blended) {
        shown.setPixel(x, y, picture.pixel(clampX(qRound(px)), clampY(qRound(py))));
        continue;
      }
      const int x0 = static_cast<int>(std::floor(px));
      const int y0 = static_cast<int>(std::floor(py));
      const double fx = px - x0;
      const double fy = py - y0;
      double channels[3] = {};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const double weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
          const QRgb pixel = picture.pixel(clampX(x0 + dx), clampY(y0 + dy));
          channels[0] += weight * qRed(pixel);
          channels[1] += weight * qGreen(pixel);
          channels[2] += weight * qBlue(pixel);
        }
      }
      shown.setPixel(x, y, qRgb(qRound(channels[0]), qRound(channels[1]), qRound(channels[2])));
    }
  }
  return shown;
}

// `widget` as a compositor at `shownAt` shows it when the toolkit draws it at `drawnAt` on
// `paper`.
QImage ShownAt(QWidget& widget, double drawnAt, double shownAt, bool blended, QColor paper) {
  QPixmap drawn((QSizeF(widget.size()) * drawnAt).toSize());
  drawn.setDevicePixelRatio(drawnAt);
  drawn.fill(paper);
  widget.render(&drawn);
  return Shrunk(drawn.toImage().convertToFormat(QImage::Format_RGB32), shownAt / drawnAt, blended);
}

// The ways a compositor shows a window at a fractional scale: a picture that the toolkit drew at
// the next whole scale, shrunk by its own sampling (KWin at 1.5: drawn at 2, shown at 3/4 of
// that), or one that the toolkit drew at the fraction itself.
void FractionalScales_data() {
  QTest::addColumn<double>("drawnAt");
  QTest::addColumn<double>("shownAt");
  QTest::addColumn<bool>("blended");  // the compositor's sampling: blending or nearest pixel
  QTest::newRow("drawn at 1.5") << 1.5 << 1.5 << false;
  QTest::newRow("drawn at 2, shown at 1.5, blended") << 2.0 << 1.5 << true;
  QTest::newRow("drawn at 2, shown at 1.5, nearest") << 2.0 << 1.5 << false;
  QTest::newRow("drawn at 3, shown at 2.5, blended") << 3.0 << 2.5 << true;
  QTest::newRow("drawn at 3, shown at 2.5, nearest") << 3.0 << 2.5 << false;
}

double BestContrast(const QImage& image, QRect area, QColor against) {
  area = area.intersected(image.rect());
  double best = 1.0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      best = std::max(best, Contrast(image.pixelColor(x, y), against));
  return best;
}

// The colours along the outermost ring of pixels of an image.
std::set<QRgb> Ring(const QImage& image) {
  std::set<QRgb> colors;
  for (int x = 0; x < image.width(); ++x) {
    colors.insert(image.pixel(x, 0));
    colors.insert(image.pixel(x, image.height() - 1));
  }
  for (int y = 0; y < image.height(); ++y) {
    colors.insert(image.pixel(0, y));
    colors.insert(image.pixel(image.width() - 1, y));
  }
  return colors;
}

// Counts the paints a widget receives while it lives.
struct TPaintCounter : QObject {
  explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++count;
    return false;
  }
  int count = 0;
};

}  // namespace

class ControlAppearanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { RegisterClasses<TGroupBox, TButton>(); }

  void palettes_data() {
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
    QTest::newRow("high contrast") << "high contrast";
  }

  // Ticks: all 25 visible beside the thumb. Groove: its edge visible, and plain: the same
  // inside above the thumb as below it.
  void sliderMarksStandOut_data() { palettes_data(); }
  void sliderMarksStandOut() {
    QFETCH(QString, palette);
    TFixture f(NamedPalette(palette));
    TTrackBar* slider = f.sliders[1];
    slider->SetPosition(3);
    const QImage image = Picture(slider);
    const QColor background = f.Background();
    const QRect thumb = slider->ThumbRect();

    QCOMPARE(
        MarkedRuns(image, thumb.right() + 1, image.width() - 2, 0, image.height() - 1, background),
        25);

    const int x = thumb.center().x();
    const int above = thumb.top() - 12;
    const int below = thumb.bottom() + 12;
    QVERIFY2(BestContrast(image, QRect(1, above, x, 1), background) >= kMinimum,
             "the groove's edge does not stand out");
    QCOMPARE(image.pixelColor(x, above), image.pixelColor(x, below));
    // The thumb stands out from the groove and the window.
    QVERIFY(BestContrast(image, thumb, image.pixelColor(x, above)) >= kMinimum);
    QVERIFY(BestContrast(image, thumb, background) >= kMinimum);
  }

  // A box's edge stands out from the window, its tick from the box, and a label's text from the
  // window.
  void boxesAndLabelsStandOut_data() { palettes_data(); }
  void boxesAndLabelsStandOut() {
    QFETCH(QString, palette);
    TFixture f(NamedPalette(palette));
    const QColor background = f.Background();

    const QImage unticked = Picture(f.mute);
    QVERIFY(BestContrast(unticked, unticked.rect(), background) >= kMinimum);
    f.mute->SetChecked(true);
    const QImage ticked = Picture(f.mute);
    // The tick: pixels that changed with it stand out from what was there before.
    double tick = 1.0;
    for (int y = 0; y < ticked.height(); ++y)
      for (int x = 0; x < ticked.width(); ++x)
        if (ticked.pixel(x, y) != unticked.pixel(x, y))
          tick = std::max(tick, Contrast(ticked.pixelColor(x, y), unticked.pixelColor(x, y)));
    QVERIFY2(tick >= kMinimum, qPrintable(QString::number(tick)));

    const QImage label = Picture(f.label);
    QVERIFY(BestContrast(label, label.rect(), background) >= kMinimum);
    const QImage lock = Picture(f.lock);
    QVERIFY(BestContrast(lock, lock.rect(), background) >= kMinimum);
  }

  // The outlines that mark out a control: a captioned box's frame, all round, and a button's
  // edge.
  void outlinesStandOut_data() { palettes_data(); }
  void outlinesStandOut() {
    QFETCH(QString, palette);
    TFixture f(NamedPalette(palette));
    const QColor background = f.Background();
    const QImage group = Picture(f.group);
    const int middleX = group.width() / 2;
    const int middleY = group.height() * 3 / 4;  // below the caption
    const struct {
      const char* side;
      QRect strip;
    } sides[] = {{"left", QRect(0, middleY, 3, 1)},
                 {"right", QRect(group.width() - 3, middleY, 3, 1)},
                 {"bottom", QRect(middleX, group.height() - 3, 1, 3)},
                 {"top", QRect(middleX, group.height() / 4, 1, group.height() / 4)}};
    for (const auto& side : sides) {
      QVERIFY2(BestContrast(group, side.strip, background) >= kMinimum,
               qPrintable(QStringLiteral("the frame's %1 side").arg(side.side)));
    }
    const QImage button = Picture(f.button);
    const QRect leftEdge(0, button.height() / 2, 2, 1);
    QVERIFY2(BestContrast(button, leftEdge, background) >= kMinimum, "the button's edge");
  }

  // The captioned box's frame runs along its edges, the caption inside it, just below its top line,
  // on every version of the toolkit's style.
  void captionSitsBelowTheFramesTopLine() {
    TFixture f(NamedPalette(QStringLiteral("light")));
    auto* box = new TGroupBox(&f.form, &f.form);
    box->SetCaption(QStringLiteral("Left Channel"));
    box->SetBounds(10, 10, 200, 60);
    box->show();
    const QImage picture = Picture(box);
    const int captionBottom = QFontMetrics(box->font()).height();
    // Right of the caption: the line in the top row, nothing below it down to the caption's foot.
    const int x = 150;
    QVERIFY2(BestContrast(picture, QRect(x, 0, 1, 1), f.Background()) >= kMinimum,
             "no line in the top row");
    QVERIFY2(BestContrast(picture, QRect(x, 1, 1, captionBottom), f.Background()) < 1.5,
             "a line beside the caption");
    // Over the caption too, and the caption's letters below it.
    QVERIFY2(BestContrast(picture, QRect(8, 0, 1, 1), f.Background()) >= kMinimum,
             "the top line breaks over the caption");
    QVERIFY2(BestContrast(picture, QRect(2, 2, 80, captionBottom - 2), f.Background()) >= kMinimum,
             "no caption under the top line");
  }

  // At a fractional scale, however the compositor shows it, the captioned box's frame keeps its
  // top and left lines at full strength.
  void frameSurvivesFractionalScales_data() { FractionalScales_data(); }
  void frameSurvivesFractionalScales() {
    QFETCH(double, drawnAt);
    QFETCH(double, shownAt);
    QFETCH(bool, blended);
    TFixture f(NamedPalette(QStringLiteral("light")));
    auto* box = new TGroupBox(&f.form, &f.form);
    box->SetCaption(QStringLiteral("L"));
    box->SetBounds(10, 10, 120, 60);
    box->show();
    const QImage shown = ShownAt(*box, drawnAt, shownAt, blended, f.Background());
    const auto at = [&](double logical) { return static_cast<int>(logical * shownAt); };
    const QRect leftLine(0, at(40), at(4), 1);
    const QRect topLine(at(100), 0, 1, at(30));
    QVERIFY2(BestContrast(shown, leftLine, f.Background()) >= kMinimum, "the left line");
    QVERIFY2(BestContrast(shown, topLine, f.Background()) >= kMinimum, "the top line");
  }

  // The same for a slider's tick marks, drawn in the window as it stands: every tick comes out
  // alike, as dark as the others and as wide, where ticks one or two pixels wide by turns, or
  // some greyer than others, look uneven down the scale. (A compositor at 1.25 shrinks a picture
  // drawn at 2 in runs of eight device pixels, four of the window's, finer than the ticks'
  // spacing can keep to; the ticks stay visible there, but not all alike.)
  void ticksComeOutAlikeAtFractionalScales_data() {
    FractionalScales_data();
    QTest::newRow("drawn at 1") << 1.0 << 1.0 << false;
    QTest::newRow("drawn at 1.25") << 1.25 << 1.25 << false;
  }
  void ticksComeOutAlikeAtFractionalScales() {
    QFETCH(double, drawnAt);
    QFETCH(double, shownAt);
    QFETCH(bool, blended);
    TFixture f(NamedPalette(QStringLiteral("light")));
    TTrackBar* slider = f.sliders[1];
    const QImage shown = ShownAt(f.form, drawnAt, shownAt, blended, f.Background());

    // Down the middle of the ticks, beside the thumb, in the pixels shown.
    const QRect thumb = slider->ThumbRect();
    const double middle = slider->x() + (thumb.right() + 1 + slider->width()) / 2.0;
    const int x = static_cast<int>(middle * shownAt);
    const int top = static_cast<int>(slider->y() * shownAt);
    const int bottom = static_cast<int>((slider->y() + slider->height()) * shownAt) - 1;
    const int paper = qGray(shown.pixel(x, top));
    const int ink = qGray(slider->palette().color(QPalette::WindowText).rgb());
    // How much of the ink a pixel shows: 0 for the paper, 1 for a pixel of the tick's colour.
    const auto inked = [&](int y) {
      return double(paper - qGray(shown.pixel(x, y))) / (paper - ink);
    };
    struct TTick {
      int first;
      double darkest = 0;
      int solid = 0;  // pixels at three quarters of the ink or more
    };
    std::vector<TTick> ticks;
    for (int y = top; y <= bottom; ++y) {
      if (inked(y) <= 0.05)
        continue;
      if (ticks.empty() || inked(y - 1) <= 0.05)
        ticks.push_back({.first = y});
      ticks.back().darkest = std::max(ticks.back().darkest, inked(y));
      ticks.back().solid += inked(y) >= 0.75 ? 1 : 0;
    }
    QCOMPARE(ticks.size(), std::size_t{25});
    const auto faintest =
        std::min_element(ticks.begin(), ticks.end(),
                         [](const TTick& a, const TTick& b) { return a.darkest < b.darkest; });
    const auto [narrowest, widest] =
        std::minmax_element(ticks.begin(), ticks.end(),
                            [](const TTick& a, const TTick& b) { return a.solid < b.solid; });
    QVERIFY2(faintest->darkest >= 0.9,
             qPrintable(QStringLiteral("the tick at %1 shows %2 of the ink")
                            .arg(faintest->first)
                            .arg(faintest->darkest)));
    QVERIFY2(narrowest->solid == widest->solid,
             qPrintable(QStringLiteral("the tick at %1 is %2 pixels wide, the one at %3 %4")
                            .arg(narrowest->first)
                            .arg(narrowest->solid)
                            .arg(widest->first)
                            .arg(widest->solid)));
  }

  // Only the focused control differs from how it looks without the focus, by a rectangle that
  // stands out from the window (the button: from its face) by 3:1 or more; a control that had the
  // focus before looks as if it never had it.
  void exactlyTheFocusedControlShowsTheFocus_data() { palettes_data(); }
  void exactlyTheFocusedControlShowsTheFocus() {
    QFETCH(QString, palette);
    TFixture f(NamedPalette(palette));
    QWidget* controls[] = {f.sliders[0], f.sliders[1], f.mute, f.lock, f.button};
    f.form.setFocus();
    QVERIFY(QApplication::focusWidget() == &f.form || QApplication::focusWidget() == nullptr);
    std::vector<QImage> plain;
    for (QWidget* control : controls)
      plain.push_back(Picture(control));
    // Without the focus the sliders' edge is the window's.
    QCOMPARE(Ring(plain[0]), (std::set<QRgb>{f.Background().rgb()}));

    for (std::size_t focused = 0; focused < std::size(controls); ++focused) {
      // The first as the window gives it at start, without a key; the others by Tab.
      controls[focused]->setFocus(focused == 0 ? Qt::ActiveWindowFocusReason : Qt::TabFocusReason);
      QTRY_VERIFY(controls[focused]->hasFocus());
      for (std::size_t i = 0; i < std::size(controls); ++i) {
        const QImage now = Picture(controls[i]);
        const QString which = controls[i]->metaObject()->className() + QString::number(i);
        if (i != focused) {
          QVERIFY2(now == plain[i], qPrintable(which + " shows a focus it does not have"));
          continue;
        }
        QVERIFY2(now != plain[i], qPrintable(which + " shows no focus"));
        const QColor behind = i == 4 ? f.button->palette().color(QPalette::Button) : f.Background();
        double cue = 1.0;
        for (int y = 0; y < now.height(); ++y)
          for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != plain[i].pixel(x, y))
              cue = std::max(cue, Contrast(now.pixelColor(x, y), behind));
        QVERIFY2(cue >= kMinimum, qPrintable(which + ": " + QString::number(cue)));
      }
    }
    // A slider's rectangle runs all round it.
    f.sliders[0]->setFocus(Qt::TabFocusReason);
    const QImage focusedSlider = Picture(f.sliders[0]);
    for (QRgb color : Ring(focusedSlider))
      QVERIFY(Contrast(QColor(color), f.Background()) >= kMinimum);
  }

  // After every change of position the window shows what a whole repaint draws: a step repaints
  // only the band of the slider that the thumb crossed (and the value's box beside it), and
  // nothing of the old thumb or the old box may stay behind.
  void stepsLeaveNothingBehind_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("valueShown");
    QTest::newRow("keys") << "keys" << false;
    QTest::newRow("keys, value shown") << "keys" << true;
    QTest::newRow("page keys, value shown") << "pages" << true;
    QTest::newRow("set by the program") << "program" << false;
  }
  void stepsLeaveNothingBehind() {
    QFETCH(QString, way);
    QFETCH(bool, valueShown);
    TFixture f(NamedPalette(QStringLiteral("light")));
    TTrackBar* slider = f.sliders[1];
    slider->SetShowValueWhileMoving(valueShown);
    slider->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(slider->hasFocus());
    for (int step = 0; step < 30; ++step) {
      const bool up = step < 15;  // to the top and past it, then down again
      if (way == "keys")
        QTest::keyClick(slider, up ? Qt::Key_Up : Qt::Key_Down);
      else if (way == "pages")
        QTest::keyClick(slider, up ? Qt::Key_PageUp : Qt::Key_PageDown);
      else
        slider->SetPosition(std::clamp(slider->Position() + (up ? 3 : -3), -12, 12));
      QCoreApplication::processEvents();  // the repaint and its way to the screen
      QCOMPARE(slider->ValueBubble() != nullptr, valueShown);
      const QImage shown = f.form.screen()
                               ->grabWindow(f.form.winId())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
      QVERIFY2(shown == Picture(&f.form), qPrintable(QStringLiteral("after step %1").arg(step)));
    }
  }

  // A slider looks the same under the pointer, so the pointer entering or leaving it (or a
  // window moved over it and away) repaints nothing.
  void pointerOverASliderRepaintsNothing() {
    TFixture f(NamedPalette(QStringLiteral("light")));
    TTrackBar* slider = f.sliders[0];
    QTest::mouseMove(&f.form, QPoint(250, 180));
    QCoreApplication::processEvents();
    TPaintCounter paints(*slider);
    QTest::mouseMove(slider, slider->rect().center());
    QTest::mouseMove(slider, slider->rect().center() + QPoint(0, 20));
    QTest::mouseMove(&f.form, QPoint(250, 180));
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
  }
};

QTEST_MAIN(ControlAppearanceTest)
#include "control_appearance_test.moc"
