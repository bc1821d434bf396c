/*
 * Binds a seat of the program's own on the toolkit's Wayland connection and passes its keyboard
 * and pointer events on to registered watchers. The first call to Seat that finds a connection
 * does the setup: BindGlobals binds the seat on a private queue, SeatCapabilities notes what the
 * seat has, and UpdateDevices makes the devices once the seat is on the toolkit's queue. From then
 * on the listener callbacks receive the TSeat as their data and reach the watchers through Tell.
 * Nothing here is locked, so calls belong on the thread that handles the toolkit's events.
 */
#include "components/dialogs/wayland_seat.h"

#include <qpa/qplatformnativeinterface.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "components/dialogs/wayland_versions.h"
#include "components/foundation/platform.h"

namespace {

// Its address is the listeners' data pointer, so it must stay in place until the seat and both
// devices are given back.
struct TSeat {
  wl_seat* seat = nullptr;
  std::uint32_t version = 0;
  // Until the seat is on the toolkit's queue, its capabilities are only noted.
  bool ready = false;
  std::uint32_t capabilities = 0;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  std::vector<TSeatWatcher*> watchers;
};

// Calls the watchers in the order they were added. The loop walks the live vector, so a watcher
// must not add another from inside an event.
template <typename TEvent>
void Tell(void* data, TEvent event) {
  for (TSeatWatcher* watcher : static_cast<TSeat*>(data)->watchers)
    event(*watcher);
}

// The descriptor belongs to the receiver, and a new one comes with each keymap; unless it is
// closed here, it stays open.
void KeymapReceived(void*, wl_keyboard*, std::uint32_t, int32_t fd, std::uint32_t) {
  close(fd);
}

void KeyboardEntered(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                     wl_array*) {
  Tell(data, [&](TSeatWatcher& w) { w.KeyboardEntered(serial, surface); });
}

void KeyboardLeft(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  Tell(data, [&](TSeatWatcher& w) { w.KeyboardLeft(surface); });
}

// Comes for presses and releases alike; only the serial is passed on, so a watcher cannot tell
// which it was.
void KeyChanged(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                std::uint32_t) {
  Tell(data, [&](TSeatWatcher& w) { w.KeyChanged(serial); });
}

void ModifiersChanged(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t) {}

void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

// Coordinates arrive as fixed-point numbers with 8 fractional bits: a raw 640 becomes 2.5.
void PointerEntered(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  Tell(data, [&](TSeatWatcher& w) {
    w.PointerEntered(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
  });
}

void PointerLeft(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  Tell(data, [&](TSeatWatcher& w) { w.PointerLeft(surface); });
}

void PointerMoved(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Tell(data,
       [&](TSeatWatcher& w) { w.PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y)); });
}

void ButtonChanged(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                   std::uint32_t button, std::uint32_t state) {
  Tell(data, [&](TSeatWatcher& w) {
    w.ButtonChanged(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  });
}

// The wheel's events are dropped, but they need handlers: libwayland ends the program at an event
// whose entry is null, and VersionHandled lowers the seat's version for an empty entry.
void AxisMoved(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void FrameEnded(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStopped(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, int32_t) {}
void AxisValue120(void*, wl_pointer*, std::uint32_t, int32_t) {}

// The tables are filled by name, so that a newer protocol header's further entries stay empty
// rather than shifting these; the seat is bound at the version whose events all have an entry.
wl_keyboard_listener MakeKeyboardListener() {
  wl_keyboard_listener listener{};
  listener.keymap = KeymapReceived;
  listener.enter = KeyboardEntered;
  listener.leave = KeyboardLeft;
  listener.key = KeyChanged;
  listener.modifiers = ModifiersChanged;
  listener.repeat_info = RepeatInfo;
  return listener;
}

wl_pointer_listener MakePointerListener() {
  wl_pointer_listener listener{};
  listener.enter = PointerEntered;
  listener.leave = PointerLeft;
  listener.motion = PointerMoved;
  listener.button = ButtonChanged;
  listener.axis = AxisMoved;
  listener.frame = FrameEnded;
  listener.axis_source = AxisSource;
  listener.axis_stop = AxisStopped;
  listener.axis_discrete = AxisDiscrete;
  // This event came with version 8; with the entry empty, VersionHandled would give at most 7 for
  // the pointer.
  listener.axis_value120 = AxisValue120;
  return listener;
}

const wl_keyboard_listener kKeyboardListener = MakeKeyboardListener();
const wl_pointer_listener kPointerListener = MakePointerListener();

// Brings the devices into line with the noted capabilities, and changes nothing when they already
// agree. The pointer is bit 1 and the keyboard bit 2: going from 3 to 1 gives back the keyboard
// and leaves the pointer alone.
void UpdateDevices(TSeat& state) {
  const bool keyboard = (state.capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (state.capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  // Asking a seat for a device it does not have is an error that ends the connection: only
  // what the seat says it has is asked for, and a device it loses is given back.
  if (keyboard && state.keyboard == nullptr) {
    state.keyboard = wl_seat_get_keyboard(state.seat);
    wl_keyboard_add_listener(state.keyboard, &kKeyboardListener, &state);
  } else if (!keyboard && state.keyboard != nullptr) {
    // The release request tells the compositor; below the version that brought it, only the
    // client's side of the object can be dropped.
    if (state.version >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(state.keyboard);
    else
      wl_keyboard_destroy(state.keyboard);
    // Null again, so that a keyboard plugged in later is asked for anew.
    state.keyboard = nullptr;
  }
  if (pointer && state.pointer == nullptr) {
    state.pointer = wl_seat_get_pointer(state.seat);
    wl_pointer_add_listener(state.pointer, &kPointerListener, &state);
  } else if (!pointer && state.pointer != nullptr) {
    if (state.version >= WL_POINTER_RELEASE_SINCE_VERSION)
      wl_pointer_release(state.pointer);
    else
      wl_pointer_destroy(state.pointer);
    state.pointer = nullptr;
  }
}

// First called inside BindGlobals, with ready still false. A device made then would inherit the
// private queue and be left on it, since BindGlobals moves only the objects that bind returned.
void SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  auto* state = static_cast<TSeat*>(data);
  state->capabilities = capabilities;
  if (state->ready)
    UpdateDevices(*state);
}

void SeatNamed(void*, wl_seat*, const char*) {}

wl_seat_listener MakeSeatListener() {
  wl_seat_listener listener{};
  listener.capabilities = SeatCapabilities;
  listener.name = SeatNamed;
  return listener;
}

const wl_seat_listener kSeatListener = MakeSeatListener();

// The highest seat version whose events, and its keyboard's and pointer's, all have a handler.
std::uint32_t SeatVersionHandled() {
  // Devices take the version of their seat, so the lowest of the three limits holds for all.
  return std::min({VersionHandled(wl_seat_interface, kSeatListener),
                   VersionHandled(wl_keyboard_interface, kKeyboardListener),
                   VersionHandled(wl_pointer_interface, kPointerListener)});
}

// Devices go before the seat. The pointer is taken by reference so that Seat returns null
// afterwards; the watchers themselves are not owned and stay.
void Release(TSeat*& state) {
  state->capabilities = 0;
  UpdateDevices(*state);
  if (state->version >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(state->seat);
  else
    wl_seat_destroy(state->seat);
  delete state;
  state = nullptr;
}

// The process's one; null where there is none. The attempt is not repeated once the toolkit's
// connection exists.
TSeat* Seat() {
  static bool tried = false;
  static TSeat* state = nullptr;
  if (tried)
    return state;
  wl_display* display = ToolkitDisplay();
  if (display == nullptr)
    return nullptr;  // no toolkit yet, or not Wayland: asked again next time
  tried = true;
  auto* found = new TSeat{};
  BindGlobals(*display, [found](wl_registry* registry, std::uint32_t name,
                                std::string_view interface, std::uint32_t version) -> wl_proxy* {
    if (found->seat != nullptr || interface != wl_seat_interface.name)
      return nullptr;
    found->version = std::min(version, SeatVersionHandled());
    // Zero results when an event of version 1 has no handler (1 - 1); no object can be bound at
    // that version.
    if (found->version == 0)
      return nullptr;
    found->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, found->version));
    // Added before the next round trip, which brings the capabilities; an event that finds no
    // listener is lost.
    wl_seat_add_listener(found->seat, &kSeatListener, found);
    return reinterpret_cast<wl_proxy*>(found->seat);
  });
  if (found->seat == nullptr) {
    delete found;
    return nullptr;
  }
  state = found;
  // Only now, with BindGlobals finished, is the seat on the toolkit's queue, where new devices
  // will inherit it.
  state->ready = true;
  UpdateDevices(*state);
  // Requests are only buffered until a flush; this sends those for the devices at once.
  wl_display_flush(display);
  qAddPostRoutine([] {
    if (state != nullptr)
      Release(state);
  });
  return state;
}

}  // namespace

wl_display* ToolkitDisplay() {
  if (!IsWayland())
    return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  return qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>()->display();
#else
  return static_cast<wl_display*>(QGuiApplication::platformNativeInterface()
                                      ->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
#endif
}

wl_surface* SurfaceOf(const QWindow& window) {
  // The first test also keeps the "surface" resource from being asked of another platform; the
  // handle is null until the window has its platform window.
  if (ToolkitDisplay() == nullptr || window.handle() == nullptr)
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr)
    return nullptr;
  return static_cast<wl_surface*>(
      native->nativeResourceForWindow(QByteArrayLiteral("surface"), const_cast<QWindow*>(&window)));
}

void BindGlobals(wl_display& display, const TGlobalBinder& bind) {
  // Lives on the stack, which suffices because the registry that points to it is destroyed before
  // the function returns.
  struct TReading {
    const TGlobalBinder& bind;
    std::vector<wl_proxy*> bound;
  } reading{bind, {}};
  static const wl_registry_listener kRegistryListener = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t version) {
        auto* into = static_cast<TReading*>(data);
        if (wl_proxy* proxy = into->bind(registry, name, interface, version))
          into->bound.push_back(proxy);
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_event_queue* queue = wl_display_create_queue(&display);
  // The registry is made through a wrapper so that it is on the private queue from birth, and the
  // objects bound from it inherit that queue. The display itself keeps its own queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(&display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &reading);
  // The first round trip delivers the globals and runs bind; the second, needed only if something
  // was bound, brings those objects' first events.
  wl_display_roundtrip_queue(&display, queue);
  if (!reading.bound.empty())
    wl_display_roundtrip_queue(&display, queue);
  wl_registry_destroy(registry);
  // A null queue means the connection's default one. The move must come before the private queue
  // is destroyed.
  for (wl_proxy* proxy : reading.bound)
    wl_proxy_set_queue(proxy, nullptr);
  wl_event_queue_destroy(queue);
}

wl_seat* ProgramSeat() {
  TSeat* state = Seat();
  return state != nullptr ? state->seat : nullptr;
}

// The watcher is kept by address and never removed, so it must outlive the seat. Adding it twice
// makes it hear each event twice, and events already passed on are not repeated.
void WatchProgramSeat(TSeatWatcher& watcher) {
  if (TSeat* state = Seat())
    state->watchers.push_back(&watcher);
}
