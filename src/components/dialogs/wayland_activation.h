#pragma once

class QWindow;

// Hands the keyboard from one of the program's windows to another on Wayland, in a way that
// compositors grant.
//
// A client may not take the keyboard on Wayland; it asks the compositor to activate a window with
// a token (xdg_activation_v1), and the compositor grants it only when the token proves a recent
// input of the user: the serial of an event that the compositor sent to the surface that has the
// keyboard (mutter and wlroots check this; KWin checks that the surface is the active one). The
// toolkit's own request names the serial of the last pointer or key event it saw, which after a
// click is the button's release: mutter refuses that one, so the toolkit's requests after a click
// come to nothing there. This one names the serial with which the compositor gave the keyboard to
// the window that has it (or of the last key pressed there), which every one of them accepts.
//
// Call PrepareKeyboardHandover before the first window that may need it shows, so that the
// program has learnt where the keys are by the time it asks.
void PrepareKeyboardHandover();

// Returns false, asking nothing, where the platform is not Wayland, the compositor offers no
// activation, or the keyboard is not on `from`; the caller then leaves the toolkit to it.
bool HandKeyboardOver(const QWindow& from, const QWindow& to);
