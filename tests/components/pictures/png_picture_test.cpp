// The window icon's PNG decoder: the same pixels as the toolkit's own reader wherever it decodes,
// a refusal (and so the toolkit's readers) wherever it would not, and a form icon either way.

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "components/forms/class_registry.h"
#include "components/pictures/png_picture.h"
#include "components/test_form.h"
#include "components/test_pictures.h"

namespace {

// The test picture, 7 x 5, in `format`.
QImage TestPicture(QImage::Format format) {
  const QImage picture = ::TestPicture(7, 5);
  if (format == QImage::Format_Indexed8)
    return picture.convertToFormat(format, Qt::ThresholdDither);
  return picture.convertToFormat(format);
}

}  // namespace

class PngPictureTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    RegisterClasses<TTestForm, TGroupBox, TButton>();
  }

  void decodesAsTheToolkitDoes_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("decodedDirectly");
    QTest::newRow("colour with alpha") << TestPicture(QImage::Format_ARGB32) << true;
    QTest::newRow("colour") << TestPicture(QImage::Format_RGB32) << true;
    QTest::newRow("grey") << TestPicture(QImage::Format_Grayscale8) << true;
    QTest::newRow("palette with alpha") << TestPicture(QImage::Format_Indexed8) << true;
    QTest::newRow("one bit") << TestPicture(QImage::Format_Mono) << true;
    // The toolkit keeps these as they are stored; libpng would convert them.
    QTest::newRow("16-bit samples") << TestPicture(QImage::Format_RGBA64) << false;
    QImage linear = TestPicture(QImage::Format_ARGB32);
    linear.setColorSpace(QColorSpace::SRgbLinear);
    QTest::newRow("linear colour space") << linear << false;
  }

  void decodesAsTheToolkitDoes() {
    QFETCH(QImage, picture);
    QFETCH(bool, decodedDirectly);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    QVERIFY(picture.save(path, "PNG"));

    const QImage decoded = ReadPngPicture(path);
    QCOMPARE(decoded.isNull(), !decodedDirectly);
    if (decodedDirectly)
      QCOMPARE(decoded, QImage(path).convertToFormat(QImage::Format_ARGB32));
  }

  void refusesWhatItCannotRead_data() {
    QTest::addColumn<QByteArray>("content");
    QByteArray png;
    {
      QBuffer buffer(&png);
      QVERIFY(buffer.open(QIODevice::WriteOnly));
      QVERIFY(TestPicture(QImage::Format_ARGB32).save(&buffer, "PNG"));
    }
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Freq=0\n");
    QTest::newRow("signature only") << png.left(8);
    QTest::newRow("cut in the header") << png.left(20);
    QTest::newRow("cut in the pixels") << png.left(png.size() - 20);
    QByteArray badLength = png;
    badLength[8] = '\x7f';  // the header chunk claims ~2 GiB
    QTest::newRow("chunk longer than the file") << badLength;
  }

  void refusesWhatItCannotRead() {
    QFETCH(QByteArray, content);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QVERIFY(ReadPngPicture(path).isNull());
    QVERIFY(ReadPngPicture(dir_.filePath("missing.png")).isNull());
  }

  // The form's icon comes from the direct decoder or, for what it refuses, from the toolkit's
  // readers; the picture of twice the size beside the file joins it either way.
  void formIconFromEitherReader_data() {
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("decoded directly") << QImage::Format_ARGB32;
    QTest::newRow("by the toolkit") << QImage::Format_RGBA64;
  }

  void formIconFromEitherReader() {
    QFETCH(QImage::Format, format);
    QImage small = TestPicture(format).scaled(16, 16);
    QImage large = TestPicture(format).scaled(32, 32);
    const QString base = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(small.save(base + ".png", "PNG"));
    QVERIFY(large.save(base + "@2x.png", "PNG"));

    std::string description = TTestForm::Minimal();
    description.insert(description.find('\n') + 1,
                       "  Icon = '" + (base + ".png").toStdString() + "'\n");
    TTestForm form(description);
    form.InitForm();

    const QIcon icon = form.windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // The same picture as the toolkit makes of the file by itself.
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage(),
             QIcon(base + ".png").pixmap(QSize(16, 16)).toImage());
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(PngPictureTest)
#include "png_picture_test.moc"
