#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture decoded when the program is built, stored beside its source as "<name>.pixels": a
// short header and the pixels exactly as QImage::Format_ARGB32 holds them. Showing it copies the
// pixels and decodes nothing, which matters for the window icon, read before the window can be
// mapped.
//
// The header is "LKPX", then the width and the height as 32-bit little-endian numbers; the
// pixels follow row by row, each one 32-bit little-endian 0xAARRGGBB word.

// The stored form of a picture; empty for a null picture.
QByteArray PreparedPictureBytes(const QImage& picture);

// The picture from its stored form; a null image for anything else (wrong header, a size that
// does not match the pixels that follow).
QImage PreparedPictureFromBytes(const QByteArray& bytes);

// The picture prepared for fileName (a file or a resource), read from fileName + ".pixels"; a
// null image where there is none or it cannot be read, so that the caller decodes fileName.
QImage ReadPreparedPicture(const QString& fileName);
