/*
 * Converts pictures to and from a flat byte form, and reads that form from a file beside the
 * picture's source. Writer and reader share the header layout and must change together. The reader
 * checks the header and the total size before it makes an image, and every failure ends in a null
 * image.
 */
#include "components/pictures/prepared_picture.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'L', 'K', 'P', 'X'};
constexpr qsizetype kHeaderSize = 12;
// Far beyond any icon; keeps width * height * 4 well inside the sizes a QByteArray can hold.
constexpr quint32 kLargestSide = 1 << 14;

}  // namespace

QByteArray PreparedPictureBytes(const QImage& picture) {
  if (picture.isNull())
    return {};
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  const auto width = static_cast<quint32>(argb.width());
  const auto height = static_cast<quint32>(argb.height());
  // The qsizetype factor comes first so that the product is not computed in 32 bits. A 16 by 16
  // picture takes 12 + 4 * 16 * 16 = 1036 bytes.
  QByteArray bytes(kHeaderSize + qsizetype{4} * width * height, Qt::Uninitialized);
  char* out = bytes.data();
  std::memcpy(out, kMagic, sizeof kMagic);
  qToLittleEndian(width, out + 4);
  qToLittleEndian(height, out + 8);
  out += kHeaderSize;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x, out += 4)
      qToLittleEndian(row[x], out);
  }
  return bytes;
}

QImage PreparedPictureFromBytes(const QByteArray& bytes) {
  // The size test must come first: it keeps the comparison and the two reads below inside the
  // bytes.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
    return {};
  const auto width = qFromLittleEndian<quint32>(bytes.constData() + 4);
  const auto height = qFromLittleEndian<quint32>(bytes.constData() + 8);
  // The side limit is tested before the product is formed, which keeps it at 2^30 or less. The
  // size must match exactly, so both truncated data and trailing bytes are refused.
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
      bytes.size() != kHeaderSize + qsizetype{4} * width * height)
    return {};
  QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
  if (picture.isNull())
    return {};
  const char* in = bytes.constData() + kHeaderSize;
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
    // On a little-endian machine the stored words already have the layout in memory, so whole rows
    // are copied.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
      std::memcpy(row, in, std::size_t{4} * width);
      in += std::size_t{4} * width;
    } else {
      for (int x = 0; x < picture.width(); ++x, in += 4)
        row[x] = qFromLittleEndian<quint32>(in);
    }
  }
  return picture;
}

QImage ReadPreparedPicture(const QString& fileName) {
  QFile file(fileName + QStringLiteral(".pixels"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return PreparedPictureFromBytes(file.readAll());
}
