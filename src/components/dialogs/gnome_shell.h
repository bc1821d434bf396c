#pragma once

class QWindow;

// What GNOME's compositor (mutter, and GNOME Shell on it) learns of the program's windows through
// its own protocol, gtk_shell1, on the toolkit's Wayland connection. Elsewhere (another
// compositor, X11) these do nothing.
//
// A modal dialog. On GNOME a dialog that is transient for a window opens where the compositor
// likes, as a window of its own, unless the compositor knows it is modal: then it centres the
// dialog on the window, attaches it there (GNOME Shell) and dims the window. The toolkit says so
// through the xdg-dialog protocol from Qt 6.8 on, where the compositor offers it (mutter 47 and
// later); before that, nothing does, and the program says it through gtk_shell1.
//
// A title bar that the toolkit draws. GNOME draws none for a Wayland window; the toolkit's own
// (its "bradient" decoration, the only one before Qt 6.8) knows no double-click. The program
// watches the presses on it and hands a double-click on its free part (not on its buttons, not
// on the edge that resizes) to the compositor as a title-bar gesture, which it answers as on its
// own title bars: by the desktop's setting, maximize or restore unless the user chose
// otherwise. From Qt 6.8 on, on GNOME, the toolkit draws GNOME's title bar ("adwaita"), which
// answers a double-click itself.

// Tells the compositor, each time `dialog` shows while it is modal, that it is a modal dialog of
// the window it is transient for. Call before it first shows; calling again changes nothing.
void ShowAsModalDialog(QWindow& dialog);

// Hands double-clicks on `window`'s title bar, where the toolkit draws it, to the compositor.
// Calling again changes nothing.
void AnswerTitleBarDoubleClicks(QWindow& window);
