// The font of captions that a window description sized for a narrow face which this system
// lacks: the face chosen from the fonts installed must show every caption whole. CTest runs
// these twice: with the system's fonts, and with a private fontconfig setup that offers nothing
// but DejaVu Sans (no narrow face at all), where the captions must be drawn smaller instead.

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "components/controls/label.h"
#include "components/forms/class_registry.h"
#include "components/foundation/system_fonts.h"
#include "components/test_form.h"

namespace {

// The scale labels of the equalizer window, as its description sizes them.
const std::vector<TCaptionBox> ScaleCaptions = {{QStringLiteral("+12 dB"), {37, 20}},
                                                {QStringLiteral("0 dB"), {37, 20}},
                                                {QStringLiteral("-12 dB"), {37, 20}},
                                                {QStringLiteral("Mute"), {29, 16}}};

bool OnlyCommonFonts() {
  return qEnvironmentVariableIsSet("FONTCONFIG_FILE");
}

QFont Requested(const QString& family, int points) {
  QFont font;
  font.setFamilies({family});
  font.setPointSize(points);
  return font;
}

QString Describe(const QFont& font) {
  const QFontInfo info(font);
  return QStringLiteral("%1 %2 pt (asked: %3)")
      .arg(info.family())
      .arg(font.pointSizeF())
      .arg(font.families().join(QLatin1Char(',')));
}

// Notes the font a widget has when it is first drawn.
class TFirstPaintFont : public QObject {
 public:
  bool painted = false;
  QFont font;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      font = static_cast<QWidget*>(watched)->font();
    }
    return false;
  }
};

}  // namespace

class SystemFontsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    RegisterClasses<TTestForm, TGroupBox, TButton, TLabel>();
    if (OnlyCommonFonts()) {
      // The setup really lacks the narrow faces, or the cases below would prove nothing.
      QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Nimbus Sans Narrow")));
      QVERIFY(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")));
    }
  }

  void scaleCaptionsFitInAFaceThatIsInstalled() {
    const QFont chosen = FittingCaptionFont(Requested("WarpSans", 9), ScaleCaptions);
    QVERIFY2(CaptionsFit(chosen, ScaleCaptions), qPrintable(Describe(chosen)));
    // What the description asked for stays named first.
    QCOMPARE(chosen.families().value(0), "WarpSans");
    const QString face = QFontInfo(chosen).family();
    if (QFontDatabase::hasFamily(QStringLiteral("Nimbus Sans Narrow"))) {
      // The narrow face that the package depends on, at the size asked for.
      QVERIFY2(face.startsWith(QStringLiteral("Nimbus Sans Narrow")), qPrintable(Describe(chosen)));
      QCOMPARE(chosen.pointSizeF(), 9.0);
    } else {
      // No narrow face: the common one, smaller rather than cut.
      QVERIFY2(chosen.pointSizeF() < 9 && chosen.pointSizeF() >= 6, qPrintable(Describe(chosen)));
      QVERIFY2(QFontDatabase::hasFamily(face), qPrintable(Describe(chosen)));
    }
  }

  void otherRequests_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("expectedFace");  // empty: whatever the common face is
    QTest::addColumn<double>("expectedPoints");

    QTest::newRow("an installed face with room is kept as it is")
        << "DejaVu Sans"
        << "0 dB" << QSize(100, 30) << "DejaVu Sans" << 9.0;
    QTest::newRow("nothing fits: the smallest size, never a failure")
        << "WarpSans"
        << "a caption far too long for its box" << QSize(20, 20) << "" << 6.0;
    QTest::newRow("a box lower than any line: the smallest size")
        << "WarpSans"
        << "0 dB" << QSize(37, 2) << "" << 6.0;
  }

  void otherRequests() {
    QFETCH(QString, family);
    QFETCH(QString, caption);
    QFETCH(QSize, box);
    QFETCH(QString, expectedFace);
    QFETCH(double, expectedPoints);
    const QFont chosen = FittingCaptionFont(Requested(family, 9), {{caption, box}});
    QCOMPARE(chosen.pointSizeF(), expectedPoints);
    if (!expectedFace.isEmpty())
      QVERIFY2(QFontInfo(chosen).family().startsWith(expectedFace), qPrintable(Describe(chosen)));
  }

  void labelsOfAFormShareTheFontInWhichAllFit() {
    TTestForm form(
        "object Form: TTestForm\n"
        "  ClientWidth = 220\n"
        "  ClientHeight = 120\n"
        "  object Group1: TGroupBox\n"
        "    Width = 200\n"
        "    Height = 100\n"
        "    object Button1: TButton\n"
        "    end\n"
        "    object Wide: TLabel\n"
        "      Width = 37\n"
        "      Caption = '-12 dB'\n"
        "      Font.Name = 'WarpSans'\n"
        "      Font.Size = 9\n"
        "    end\n"
        "    object Short: TLabel\n"
        "      Width = 37\n"
        "      Caption = '0 dB'\n"
        "      Font.Name = 'WarpSans'\n"
        "      Font.Size = 9\n"
        "    end\n"
        "    object Plain: TLabel\n"
        "      Caption = 'left alone'\n"
        "    end\n"
        "  end\n"
        "end\n");
    form.InitForm();
    auto* wide = dynamic_cast<TLabel*>(form.FindComponent("Wide"));
    const auto* shortLabel = dynamic_cast<TLabel*>(form.FindComponent("Short"));
    const auto* plain = dynamic_cast<TLabel*>(form.FindComponent("Plain"));
    QVERIFY(wide != nullptr && shortLabel != nullptr && plain != nullptr);
    // The fonts are fitted once the window is shown; the caption is never drawn in another.
    TFirstPaintFont firstPaint;
    wide->installEventFilter(&firstPaint);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(firstPaint.painted);
    QCOMPARE(firstPaint.font, wide->font());
    // "0 dB" alone would fit a wider face; it keeps the look of "-12 dB" instead.
    QCOMPARE(shortLabel->font(), wide->font());
    QVERIFY2(CaptionsFit(wide->font(), {{"-12 dB", {37, 20}}}), qPrintable(Describe(wide->font())));
    // A label without a font of its own keeps its parent's.
    QVERIFY(!plain->testAttribute(Qt::WA_SetFont));
  }
};

QTEST_MAIN(SystemFontsTest)
#include "system_fonts_test.moc"
