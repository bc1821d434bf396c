#pragma once

#include <QImage>

// A picture with every channel varying and alpha from opaque down through translucent, so that a
// swapped channel, premultiplied colour, a lost row or a transposed size would all show. Channel
// values wrap around past 255 in larger pictures.
inline QImage TestPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, y,
                       qRgba((36 * x + 3) & 0xff, (60 * y + 1) & 0xff, (255 - 9 * (x + y)) & 0xff,
                             (255 - 50 * y) & 0xff));
    }
  }
  return picture;
}
