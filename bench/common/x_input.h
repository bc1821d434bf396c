#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace bench {

// The connection of a tool that drives programs in an X session with a window manager, as a
// user would: keys and the pointer through the XTEST extension, what the programs draw through
// DAMAGE, and their windows through the manager's client list.
struct XInput {
  Display* display = nullptr;
  Window root = 0;
  int damageEventBase = 0;
  Atom netWmPid = 0, netClientList = 0;
  KeyCode up = 0, down = 0, tab = 0, shift = 0;
};

// Opens the display that DISPLAY names; dies without DAMAGE, XTEST or a window manager.
XInput openXInput();

// The top-level windows that the window manager manages.
std::vector<Window> clientList(const XInput& x);

// A press and release of `key`, with Shift held around it if `shifted`.
void tap(const XInput& x, KeyCode key, bool shifted = false);
// Moves the pointer to a point of the screen.
void movePointer(const XInput& x, int rootX, int rootY);
// Presses or releases the primary button.
void button(const XInput& x, bool press);

}  // namespace bench
