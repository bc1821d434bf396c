#pragma once

#include <QMargins>

class QWidget;

// The frame that the window manager has put around a shown top-level window: its widths at the
// four sides. None (all zero) before the manager has framed the window, and while the toolkit
// still reports an outer rectangle smaller than the inside, as it briefly does under KWin.
QMargins KnownFrame(const QWidget& window);
