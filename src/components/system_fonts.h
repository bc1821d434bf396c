#pragma once

#include <QStringList>

// The families to try for a font named in a window description. The descriptions name the
// fonts of the system they were drawn for; where such a font is not installed, the list
// continues with one of this system's fonts of similar width, so that texts measured for the
// original font still fit their controls.
QStringList FontFamiliesFor(const QString& family);
