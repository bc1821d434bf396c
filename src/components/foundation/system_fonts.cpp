#include "components/foundation/system_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <array>

namespace {

// WarpSans is a narrow face: at 9 points "+12 dB" fits in 37 pixels. The usual sans faces
// (DejaVu Sans, even condensed) are 3 to 8 pixels too wide there; these fit, first the one
// that the package depends on.
constexpr std::array NarrowFaces = {"Nimbus Sans Narrow", "Liberation Sans Narrow", "Arial Narrow",
                                    "DejaVu Sans Condensed"};

constexpr qreal SmallestPointSize = 6;

QFont FaceAt(const QString& requestedFamily, const QString& face, qreal pointSize) {
  QFont font;
  font.setFamilies({requestedFamily, face});
  font.setPointSizeF(pointSize);
  return font;
}

}  // namespace

QStringList FontFamiliesFor(const QString& family) {
  if (family.compare(QLatin1String("WarpSans"), Qt::CaseInsensitive) == 0) {
    return {family, QString::fromLatin1(NarrowFaces[0])};
  }
  return {family};
}

bool CaptionsFit(const QFont& font, const std::vector<TCaptionBox>& captions) {
  const QFontMetrics metrics(font);
  for (const TCaptionBox& caption : captions) {
    // Drawn from the top: the ink must end above the box's bottom edge. The line's room for
    // descenders that a caption does not have may be cut.
    const int inkBottom =
        metrics.ascent() + std::max(0, metrics.tightBoundingRect(caption.Text).bottom() + 1);
    if (metrics.horizontalAdvance(caption.Text) > caption.Size.width() ||
        inkBottom > caption.Size.height())
      return false;
  }
  return true;
}

QFont FittingCaptionFont(const QFont& requested, const std::vector<TCaptionBox>& captions) {
  const QString family = requested.families().value(0, requested.family());
  const qreal pointSize = requested.pointSizeF() > 0 ? requested.pointSizeF() : 9;

  if (QFontDatabase::hasFamily(family)) {
    QFont font = requested;
    font.setFamilies({family});
    if (CaptionsFit(font, captions))
      return font;
  }
  for (const char* face : NarrowFaces) {
    const QString name = QString::fromLatin1(face);
    if (!QFontDatabase::hasFamily(name))
      continue;
    const QFont font = FaceAt(family, name, pointSize);
    if (CaptionsFit(font, captions))
      return font;
  }
  const QString common = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  for (qreal size = pointSize; size > SmallestPointSize; size -= 0.5) {
    const QFont font = FaceAt(family, common, size);
    if (CaptionsFit(font, captions))
      return font;
  }
  return FaceAt(family, common, SmallestPointSize);
}
