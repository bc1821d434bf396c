// Pictures decoded when the program is built: stored and read back pixel for pixel, anything
// else refused (so that the picture itself is decoded), and preferred for a form's icon.

#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QtEndian>

#include "components/forms/class_registry.h"
#include "components/pictures/prepared_picture.h"
#include "components/test_form.h"
#include "components/test_pictures.h"

namespace {

QByteArray Header(const char* magic, quint32 width, quint32 height) {
  QByteArray header(magic, 4);
  header.resize(12);
  qToLittleEndian(width, header.data() + 4);
  qToLittleEndian(height, header.data() + 8);
  return header;
}

}  // namespace

class PreparedPictureTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    RegisterClasses<TTestForm, TGroupBox, TButton>();
  }

  void keepsEveryPixel_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("colour with alpha") << TestPicture(7, 5);
    QTest::newRow("opaque colour") << TestPicture(5, 7).convertToFormat(QImage::Format_RGB32);
    QTest::newRow("one pixel") << TestPicture(1, 1);
  }

  void keepsEveryPixel() {
    QFETCH(QImage, picture);
    const QImage back = PreparedPictureFromBytes(PreparedPictureBytes(picture));
    QCOMPARE(back.format(), QImage::Format_ARGB32);
    QCOMPARE(back, picture.convertToFormat(QImage::Format_ARGB32));
  }

  void refusesWhatItCannotRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = PreparedPictureBytes(TestPicture(3, 2));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a PNG picture") << QByteArray("\x89PNG\r\n\x1a\n", 8) + good.mid(8);
    QTest::newRow("header only") << good.left(12);
    QTest::newRow("no pixels at all") << Header("LKPX", 0, 0);
    QTest::newRow("a pixel short") << good.chopped(4);
    QTest::newRow("a byte too many") << good + '\0';
    // Width times height overflows 32 bits; the file must not be taken for a small picture.
    QTest::newRow("size beyond reason") << Header("LKPX", 0x10000, 0x10000) + good.mid(12);
  }

  void refusesWhatItCannotRead() {
    QFETCH(QByteArray, bytes);
    QVERIFY(PreparedPictureFromBytes(bytes).isNull());
    const QString base = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile file(base + ".pixels");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(ReadPreparedPicture(base).isNull());
    QVERIFY(ReadPreparedPicture(dir_.filePath("missing.png")).isNull());
  }

  // Beside the picture a form names as its icon, the prepared pixels are what the icon shows;
  // a broken prepared file falls back to the picture itself.
  void formIconComesFromThePreparedPixels_data() {
    QTest::addColumn<bool>("broken");
    QTest::newRow("prepared pixels") << false;
    QTest::newRow("broken prepared pixels") << true;
  }

  void formIconComesFromThePreparedPixels() {
    QFETCH(bool, broken);
    const QString png = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    const QImage stored = TestPicture(16, 16);
    // Not the same picture, so that the icon shows which of the two it came from: mirrored, by
    // a transformation, which every Qt 6 has (mirrored() is deprecated from 6.9, flipped() new).
    const QImage prepared = stored.transformed(QTransform::fromScale(-1, 1));
    QVERIFY(stored.save(png, "PNG"));
    QFile pixels(png + ".pixels");
    QVERIFY(pixels.open(QIODevice::WriteOnly));
    const QByteArray bytes = PreparedPictureBytes(prepared);
    QVERIFY(pixels.write(broken ? bytes.chopped(1) : bytes) > 0);
    pixels.close();

    std::string description = TTestForm::Minimal();
    description.insert(description.find('\n') + 1, "  Icon = '" + png.toStdString() + "'\n");
    TTestForm form(description);
    form.InitForm();
    // Through the same icon, so that the pixmap's own rounding of translucent pixels is alike.
    const QIcon expected(QPixmap::fromImage(broken ? stored : prepared));
    QCOMPARE(form.windowIcon().pixmap(QSize(16, 16)).toImage(),
             expected.pixmap(QSize(16, 16)).toImage());
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(PreparedPictureTest)
#include "prepared_picture_test.moc"
