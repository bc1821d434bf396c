// Build tool: decodes a picture and writes it in its prepared form (prepared_picture.h), so that
// the program shows it without decoding.
//   prepare_picture <picture.png> <picture.png.pixels>

#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

#include "components/pictures/png_picture.h"
#include "components/pictures/prepared_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prepare_picture <picture> <prepared picture>\n");
    return 2;
  }
  const QString source = QFile::decodeName(argv[1]);
  const QString target = QFile::decodeName(argv[2]);
  // The same pixels as the program would decode at run time: libpng's where it reads the
  // picture, the toolkit's otherwise.
  QImage picture = ReadPngPicture(source);
  if (picture.isNull())
    picture = QImage(source);
  if (picture.isNull()) {
    std::fprintf(stderr, "prepare_picture: cannot read %s\n", argv[1]);
    return 1;
  }
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(PreparedPictureBytes(picture)) < 0 ||
      !out.commit()) {
    std::fprintf(stderr, "prepare_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
