/*
 * Runs a picture file through a chain of readers, in which a null image passes it on to the next
 * and QIcon::addFile comes last. The file asked for and its large sibling take the same path into
 * one icon.
 */
#include "components/forms/window_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include "components/pictures/png_picture.h"
#include "components/pictures/prepared_picture.h"

namespace {

void AddIconPicture(QIcon& icon, const QString& fileName) {
  QImage picture = ReadPreparedPicture(fileName);
  if (picture.isNull())
    picture = ReadPngPicture(fileName);
  if (picture.isNull())
    icon.addFile(fileName);
  else
    icon.addPixmap(QPixmap::fromImage(picture));
}

}  // namespace

QIcon LoadWindowIcon(const QString& fileName) {
  QIcon icon;
  AddIconPicture(icon, fileName);
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString large = dot < 0 ? fileName + QStringLiteral("@2x")
                                : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
  if (QFile::exists(large))
    AddIconPicture(icon, large);
  return icon;
}
