#pragma once

#include <QImage>
#include <QString>

// Reads a PNG picture (a file or a resource) with libpng, the decoder under the toolkit's own PNG
// reader, giving the same pixels as QImage(fileName), in QImage::Format_ARGB32. Returns a null
// image when the file cannot be read, is not a PNG picture, or is one that the toolkit reads
// differently (colour information, 16-bit samples), so that the caller falls back to the
// toolkit's readers.
//
// The toolkit's readers first list every image-format plugin installed and read each one's
// description to find who reads the file; for a window icon at start-up that costs several
// times more than decoding it.
QImage ReadPngPicture(const QString& fileName);
