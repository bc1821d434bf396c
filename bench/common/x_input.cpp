/*
 * Connects to the X server, checks that it has what the tool needs, and then sends made-up key,
 * pointer and button events over that connection. openXInput() comes first, since the other
 * functions use the display, atoms and keycodes it stores. The sending functions flush, so that
 * events do not linger in Xlib's buffer, but they do not wait for the server or a program to
 * handle them.
 */
#include "common/x_input.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include "common/child_process.h"
#include "common/x_measuring.h"

namespace bench {

XInput openXInput() {
  XInput x;
  x.display = XOpenDisplay(nullptr);
  if (x.display == nullptr)
    die("cannot open the X display (is DISPLAY set?)");
  // Xlib's default handler ends the process on an error; with this one, a failed request shows
  // only in what the call returns.
  XSetErrorHandler(ignoreXError);
  x.root = DefaultRootWindow(x.display);
  int damageErrorBase = 0, xtest[4] = {};
  if (!XDamageQueryExtension(x.display, &x.damageEventBase, &damageErrorBase))
    die("the X server has no DAMAGE extension");
  if (!XTestQueryExtension(x.display, &xtest[0], &xtest[1], &xtest[2], &xtest[3]))
    die("the X server has no XTEST extension");
  x.netWmPid = XInternAtom(x.display, "_NET_WM_PID", False);
  x.netClientList = XInternAtom(x.display, "_NET_CLIENT_LIST", False);
  // Keycodes depend on the server's keyboard mapping, so they are looked up here, once for the
  // whole connection.
  x.up = XKeysymToKeycode(x.display, XK_Up);
  x.down = XKeysymToKeycode(x.display, XK_Down);
  x.tab = XKeysymToKeycode(x.display, XK_Tab);
  x.shift = XKeysymToKeycode(x.display, XK_Shift_L);
  // A window manager announces itself on the root window; without one nothing lists clients.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(x.display, x.root, XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False),
                     0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr)
    XFree(data);
  if (count != 1)
    die("no window manager runs on this display (scripts/bench-input starts one)");
  return x;
}

std::vector<Window> clientList(const XInput& x) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> windows;
  if (XGetWindowProperty(x.display, x.root, x.netClientList, 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib returns format 32 data as an array of longs, which take 8 bytes each on 64-bit Linux,
    // so reading the ids as 32-bit integers would split them.
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    windows.assign(ids, ids + count);
  }
  if (data != nullptr)
    XFree(data);
  return windows;
}

void tap(const XInput& x, KeyCode key, bool shifted) {
  if (shifted)
    XTestFakeKeyEvent(x.display, x.shift, True, CurrentTime);
  XTestFakeKeyEvent(x.display, key, True, CurrentTime);
  XTestFakeKeyEvent(x.display, key, False, CurrentTime);
  if (shifted)
    XTestFakeKeyEvent(x.display, x.shift, False, CurrentTime);
  XFlush(x.display);
}

void movePointer(const XInput& x, int rootX, int rootY) {
  // Screen -1 stands for the screen the pointer is on at the moment.
  XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
  XFlush(x.display);
}

void button(const XInput& x, bool press) {
  XTestFakeButtonEvent(x.display, 1, press ? True : False, CurrentTime);
  XFlush(x.display);
}

}  // namespace bench
