#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// The families to try for a font named in a window description. The descriptions name the
// fonts of the system they were drawn for; where such a font is not installed, the list
// continues with one of this system's fonts of similar width, so that texts measured for the
// original font still fit their controls.
QStringList FontFamiliesFor(const QString& family);

// A caption and the box that it is drawn in, left-aligned from the top.
struct TCaptionBox {
  QString Text;
  QSize Size;
};

// The font for captions that a window description sized for `requested` (a family that may not
// be installed, at a size in points), chosen from the fonts installed so that every caption
// fits its box, measured with the font's metrics:
//   1. the requested family itself, where installed and all fits;
//   2. else the first installed narrow face in which all fits at the requested size;
//   3. else the common face (the toolkit's default) at the requested size or, half a point at a
//      time, smaller, down to 6 points: smaller text before clipped text;
//   4. else the common face at 6 points.
// The requested family stays first in the result's families, so that the font still says what
// the description asked for.
QFont FittingCaptionFont(const QFont& requested, const std::vector<TCaptionBox>& captions);

// True when every caption fits its box in `font`.
bool CaptionsFit(const QFont& font, const std::vector<TCaptionBox>& captions);
