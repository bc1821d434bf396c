#include "components/system_fonts.h"

QStringList FontFamiliesFor(const QString& family) {
  // WarpSans is a narrow face: at 9 points "+12 dB" fits in 37 pixels. The usual sans faces
  // (DejaVu Sans, even condensed) are 3 to 8 pixels too wide there; Nimbus Sans Narrow fits.
  if (family.compare(QLatin1String("WarpSans"), Qt::CaseInsensitive) == 0) {
    return {family, QStringLiteral("Nimbus Sans Narrow")};
  }
  return {family};
}
