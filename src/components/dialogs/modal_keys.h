#pragma once

// The keys of a window that a modal dialog blocks go to that dialog.
//
// A click on a window that a modal box blocks may give that window the keyboard, and the
// program can only ask for it back: a compositor may grant the request, or only mark the box as
// wanting attention (sway's default), or not be asked at all. The toolkit drops every key that
// reaches a blocked window, so the user would face a window that takes no input while the box
// waits. Instead, every key that the window system sends to a blocked window is taken as the
// box's, shortcuts and all: Return and Escape answer the box whatever the compositor granted.
//
// Installed once, before the first modal dialog shows; does nothing where another handler of
// the window system's events was installed first (a test harness).
void SendBlockedKeysToTheirModal();
