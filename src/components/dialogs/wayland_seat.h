#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

class QWindow;
struct wl_display;
struct wl_proxy;
struct wl_registry;
struct wl_seat;
struct wl_surface;

// The program's own part of the toolkit's Wayland connection, which the keyboard's hand-over and
// GNOME's protocol share: the connection, a window's surface, the compositor's globals, and a
// seat of the program's own whose keyboard and pointer say where the keys and the pointer go,
// with which serials (the toolkit does not say which serial gave it the keyboard).
//
// Everything is asked and answered on the toolkit's queue, so the answers come in the toolkit's
// event handling, in the main thread.

// The toolkit's connection; null where the program is not on Wayland.
wl_display* ToolkitDisplay();

// A window's surface; null before the window has one. The toolkit has no public way to it on
// any version (Qt 6.4 to 6.11): QPlatformNativeInterface::nativeResourceForWindow("surface") is
// the one private name the program uses.
wl_surface* SurfaceOf(const QWindow& window);

// Binds what the compositor announces, as `bind` chooses: it is called with each global and
// returns the object it bound, or null. The globals, and the first events of the objects bound
// (a seat's capabilities), are read on a queue of this function's own, so that the wait handles
// none of the toolkit's events; the objects then join the toolkit's queue.
using TGlobalBinder = std::function<wl_proxy*(wl_registry* registry, std::uint32_t name,
                                              std::string_view interface, std::uint32_t version)>;
void BindGlobals(wl_display& display, const TGlobalBinder& bind);

// What the program's seat tells its watchers. The pointer's coordinates are the surface's.
class TSeatWatcher {
 public:
  virtual void KeyboardEntered(std::uint32_t /*serial*/, wl_surface* /*surface*/) {}
  virtual void KeyboardLeft(wl_surface* /*surface*/) {}
  virtual void KeyChanged(std::uint32_t /*serial*/) {}
  virtual void PointerEntered(wl_surface* /*surface*/, double /*x*/, double /*y*/) {}
  virtual void PointerLeft(wl_surface* /*surface*/) {}
  virtual void PointerMoved(double /*x*/, double /*y*/) {}
  virtual void ButtonChanged(std::uint32_t /*serial*/, std::uint32_t /*time*/,
                             std::uint32_t /*button*/, bool /*pressed*/) {}

 protected:
  ~TSeatWatcher() = default;
};

// The seat, bound beside the toolkit's at the version whose events the program's listeners all
// handle (VersionHandled), never at what the compositor offers: a device has its seat's version,
// and a newer one brings events (a wheel's relative direction, from version 9) that a listener
// without an entry for them would end the program at. The first seat, as the toolkit takes the
// first as its own. Null where the program is not on Wayland or the compositor has no seat; made
// at the first call, and given back while the connection still stands where the toolkit's
// application object is destroyed at all (~QCoreApplication runs qAddPostRoutine's routines
// before the platform integration closes the display, Qt 6.4 to 6.11).
wl_seat* ProgramSeat();

// From now on, `watcher` hears the seat's keyboard and pointer, for as long as the process
// runs. Does nothing where there is no seat.
void WatchProgramSeat(TSeatWatcher& watcher);
