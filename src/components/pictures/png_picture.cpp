#include "components/pictures/png_picture.h"

#include <png.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

// True for a PNG file whose pixels libpng's simplified reader gives exactly as the toolkit's
// reader does: 8-bit samples and no colour information. The toolkit keeps gamma, chromaticities
// and ICC profiles as the picture's colour space and leaves the samples as stored, where libpng
// would convert them to sRGB; and libpng takes 16-bit samples for linear light.
bool PlainEightBitPng(const QByteArray& bytes) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  constexpr qsizetype kSignatureSize = 8, kChunkHead = 8, kChunkCrc = 4, kDepthInHeader = 8;
  if (bytes.size() < kSignatureSize || std::memcmp(bytes.constData(), kSignature, 8) != 0)
    return false;
  for (qsizetype at = kSignatureSize; at + kChunkHead <= bytes.size();) {
    const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(bytes.constData() + at));
    const QByteArrayView type(bytes.constData() + at + 4, 4);
    if (type == "IDAT")
      return true;  // what may change the samples comes before them
    if (type == "gAMA" || type == "cHRM" || type == "iCCP" || type == "sRGB")
      return false;
    if (type == "IHDR") {
      if (length <= kDepthInHeader || at + kChunkHead + length > bytes.size())
        return false;
      if (static_cast<unsigned char>(bytes[at + kChunkHead + kDepthInHeader]) > 8)
        return false;
    }
    at += kChunkHead + length + kChunkCrc;
  }
  return false;
}

}  // namespace

QImage ReadPngPicture(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  if (!PlainEightBitPng(bytes))
    return {};

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // libpng's simplified interface reports every failure through its result; it never jumps
  // out through our frames.
  if (png_image_begin_read_from_memory(&png, bytes.constData(),
                                       static_cast<size_t>(bytes.size())) == 0)
    return {};
  // QImage::Format_ARGB32 holds each pixel as one 0xAARRGGBB word, not premultiplied.
  png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull()) {  // too large to hold
    png_image_free(&png);
    return {};
  }
  if (png_image_finish_read(&png, nullptr, image.bits(),
                            static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    png_image_free(&png);
    return {};
  }
  return image;
}
