#pragma once

#include <QIcon>
#include <QString>

// The icon a form's description names, from its file and from a picture of twice its size beside
// it ("name@2x.png") where there is one, so that it stays sharp on high-resolution screens.
// Pictures prepared at build time are taken as they are, PNG files are decoded directly (which
// spares the start-up the search through every image plugin), anything else goes to the
// toolkit's readers. A file that none can read gives no picture and no error, as the toolkit's
// own icon loading does.
QIcon LoadWindowIcon(const QString& fileName);
