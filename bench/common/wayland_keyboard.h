#pragma once

#include <cstdint>

struct wl_display;
struct wl_proxy;

namespace bench {

// The keyboard of a tool that drives programs on a Wayland compositor as a user would: a
// virtual keyboard on the compositor's seat (the virtual-keyboard protocol, which sway and the
// other wlroots compositors offer), with a keymap of its own that holds the few keys the tools
// press. One device for the tool's whole run: a keyboard made anew for each key (as a wtype run
// is) would hand every client a new keymap to compile with each key, which is no part of what a
// key costs.
class WaylandKeyboard {
 public:
  enum Key : uint32_t { kUp, kDown };

  // Connects to the compositor that WAYLAND_DISPLAY names; dies where it offers no seat or no
  // virtual keyboards.
  WaylandKeyboard();
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  // A press and release of the key, written to the compositor's socket at once.
  void tap(Key key);

 private:
  void roundtrip();

  wl_display* display_ = nullptr;
  wl_proxy* seat_ = nullptr;
  wl_proxy* manager_ = nullptr;
  wl_proxy* keyboard_ = nullptr;
};

}  // namespace bench
