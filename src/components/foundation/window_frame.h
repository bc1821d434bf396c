#pragma once

#include <QMargins>
#include <QtGlobal>

class QWidget;

// The frame that the window manager has put around a shown top-level window: its widths at the
// four sides. None (all zero) before the manager has framed the window, and while the toolkit
// still reports an outer rectangle smaller than the inside, as it briefly does under KWin.
QMargins KnownFrame(const QWidget& window);

// How often a window that the manager put elsewhere than asked, as it took the window over, is
// placed again, and for how long after it shows: later moves are the user's, who cannot have
// taken hold of the window that soon.
constexpr int kFramePlacementRetries = 3;
constexpr qint64 kFramePlacementRetryMs = 1500;
