#pragma once

#include <QMargins>

class QWidget;

// The frame that the window manager has put around a shown top-level window: its widths at the
// four sides. None (all zero) before the manager has framed the window, and while the toolkit
// still reports an outer rectangle smaller than the inside, as it briefly does under KWin.
QMargins KnownFrame(const QWidget& window);

// Maximized or full screen: the window manager's size and place bind the window. Not minimized:
// mutter 48 marks a window that it is still framing as iconic, which the toolkit reports as
// minimized, and a minimized window keeps its place and size for when it shows again.
bool MaximizedOrFullScreen(const QWidget& window);
