#include "components/dialogs/wayland_activation.h"

#include <qpa/qplatformnativeinterface.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "components/dialogs/wayland_versions.h"
#include "components/foundation/platform.h"
#include "xdg-activation-v1-client-protocol.h"

namespace {

// The program's side of the activation protocol, on the toolkit's own connection: everything is
// asked and answered on the toolkit's queue, so the answers come in the toolkit's event handling,
// in the main thread, without a wait.
//
// The seat, keyboard and pointer here are the program's own, bound beside the toolkit's: the
// compositor tells every keyboard and pointer of a client where the keys and the pointer go and
// with which serials, and the toolkit does not say which serial gave it the keyboard. They are
// the program's own rather than made from the toolkit's seat because a device has its seat's
// version, and the toolkit binds the seat at whatever version it knows, which brings events
// (a wheel's relative direction, from version 9) that these listeners may not have entries for.
struct TActivation {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  std::uint32_t seatVersion = 0;
  // Until the seat is on the toolkit's queue, its capabilities are only noted.
  bool seatReady = false;
  std::uint32_t capabilities = 0;
  xdg_activation_v1* activation = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  // Where the keys go, and the serial of the last event that proved it: the keyboard's entry
  // there or a key pressed or released there.
  wl_surface* focus = nullptr;
  std::uint32_t serial = 0;
  // The surface under the pointer, and the one in which a button was last pressed, with the
  // press's serial.
  wl_surface* pointed = nullptr;
  wl_surface* pressed = nullptr;
  std::uint32_t pressSerial = 0;
};

// One request under way: the window to activate once the compositor has made the token. The
// window may go meanwhile (the box answered), and with it its surface.
struct TPendingActivation {
  TActivation* owner;
  QPointer<const QWindow> target;
};

// The toolkit's connection, where the program runs on Wayland.
wl_display* ToolkitDisplay() {
  if (!IsWayland())
    return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  return qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>()->display();
#else
  return static_cast<wl_display*>(
      QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(
          QByteArrayLiteral("wl_display")));
#endif
}

// A window's surface. The toolkit has no public way to it on any version: this is the one
// private name the program uses, and a window whose surface it does not give is not activated.
wl_surface* SurfaceOf(const QWindow& window) {
  if (ToolkitDisplay() == nullptr || window.handle() == nullptr)
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr)
    return nullptr;
  return static_cast<wl_surface*>(
      native->nativeResourceForWindow(QByteArrayLiteral("surface"), const_cast<QWindow*>(&window)));
}

void KeymapReceived(void*, wl_keyboard*, std::uint32_t, int32_t fd, std::uint32_t) {
  close(fd);
}

void KeyboardEntered(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                     wl_array*) {
  auto* state = static_cast<TActivation*>(data);
  state->focus = surface;
  state->serial = serial;
}

void KeyboardLeft(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* state = static_cast<TActivation*>(data);
  if (state->focus == surface)
    state->focus = nullptr;
}

void KeyChanged(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                std::uint32_t) {
  static_cast<TActivation*>(data)->serial = serial;
}

void ModifiersChanged(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t) {}

void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

void PointerEntered(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t,
                    wl_fixed_t) {
  static_cast<TActivation*>(data)->pointed = surface;
}

void PointerLeft(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto* state = static_cast<TActivation*>(data);
  if (state->pointed == surface)
    state->pointed = nullptr;
  if (state->pressed == surface)
    state->pressed = nullptr;
}

void PointerMoved(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}

void ButtonChanged(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                   std::uint32_t buttonState) {
  auto* state = static_cast<TActivation*>(data);
  if (buttonState == WL_POINTER_BUTTON_STATE_PRESSED) {
    state->pressed = state->pointed;
    state->pressSerial = serial;
  }
}

void AxisMoved(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void FrameEnded(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStopped(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, int32_t) {}
void AxisValue120(void*, wl_pointer*, std::uint32_t, int32_t) {}

// The tables are filled by name, so that a newer protocol header's further entries stay empty
// rather than shifting these; the seat is bound at the version whose events all have an entry
// (VersionHandled).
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
  listener.axis_value120 = AxisValue120;
  return listener;
}

const wl_keyboard_listener kKeyboardListener = MakeKeyboardListener();
const wl_pointer_listener kPointerListener = MakePointerListener();

void UpdateDevices(TActivation& state) {
  const bool keyboard = (state.capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (state.capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  // Asking a seat for a device it does not have is an error that ends the connection: only
  // what the seat says it has is asked for, and a device it loses is given back.
  if (keyboard && state.keyboard == nullptr) {
    state.keyboard = wl_seat_get_keyboard(state.seat);
    wl_keyboard_add_listener(state.keyboard, &kKeyboardListener, &state);
  } else if (!keyboard && state.keyboard != nullptr) {
    if (state.seatVersion >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(state.keyboard);
    else
      wl_keyboard_destroy(state.keyboard);
    state.keyboard = nullptr;
    state.focus = nullptr;
  }
  if (pointer && state.pointer == nullptr) {
    state.pointer = wl_seat_get_pointer(state.seat);
    wl_pointer_add_listener(state.pointer, &kPointerListener, &state);
  } else if (!pointer && state.pointer != nullptr) {
    if (state.seatVersion >= WL_POINTER_RELEASE_SINCE_VERSION)
      wl_pointer_release(state.pointer);
    else
      wl_pointer_destroy(state.pointer);
    state.pointer = nullptr;
    state.pointed = state.pressed = nullptr;
  }
}

void SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  auto* state = static_cast<TActivation*>(data);
  state->capabilities = capabilities;
  if (state->seatReady)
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
  return std::min({VersionHandled(wl_seat_interface, kSeatListener),
                   VersionHandled(wl_keyboard_interface, kKeyboardListener),
                   VersionHandled(wl_pointer_interface, kPointerListener)});
}

void GlobalAnnounced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
  auto* state = static_cast<TActivation*>(data);
  if (state->activation == nullptr &&
      std::string_view(interface) == xdg_activation_v1_interface.name) {
    state->activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
  } else if (state->seat == nullptr && std::string_view(interface) == wl_seat_interface.name) {
    // The first seat, as the toolkit takes the first as its own. Nothing newer than what the
    // listeners handle, whatever the compositor offers.
    state->seatVersion = std::min(version, SeatVersionHandled());
    if (state->seatVersion == 0)
      return;
    state->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, state->seatVersion));
    wl_seat_add_listener(state->seat, &kSeatListener, state);
  }
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAnnounced, GlobalRemoved};

void TokenDone(void* data, xdg_activation_token_v1* token, const char* text) {
  auto* pending = static_cast<TPendingActivation*>(data);
  if (pending->target != nullptr) {
    if (wl_surface* surface = SurfaceOf(*pending->target)) {
      xdg_activation_v1_activate(pending->owner->activation, text, surface);
      wl_display_flush(pending->owner->display);
    }
  }
  xdg_activation_token_v1_destroy(token);
  delete pending;
}

const xdg_activation_token_v1_listener kTokenListener = {TokenDone};

void Release(TActivation*& state) {
  state->capabilities = 0;
  if (state->seat != nullptr) {
    UpdateDevices(*state);
    if (state->seatVersion >= WL_SEAT_RELEASE_SINCE_VERSION)
      wl_seat_release(state->seat);
    else
      wl_seat_destroy(state->seat);
  }
  if (state->activation != nullptr)
    xdg_activation_v1_destroy(state->activation);
  delete state;
  state = nullptr;
}

// The process's one, made at the first use on Wayland. Null where there is no activation to
// ask for; the attempt is not repeated.
TActivation* Activation() {
  static bool tried = false;
  static TActivation* state = nullptr;
  if (tried)
    return state;
  wl_display* display = ToolkitDisplay();
  if (display == nullptr)
    return nullptr;  // no toolkit yet, or not Wayland: asked again next time
  tried = true;
  state = new TActivation{display};

  // The globals, and the seat's first word of what it has, are read on a queue of this
  // function's own, so that the wait for them handles none of the toolkit's events; the objects
  // then join the toolkit's queue, and with them the devices and tokens made from them.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, state);
  wl_display_roundtrip_queue(display, queue);
  if (state->seat != nullptr)
    wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  if (state->activation != nullptr)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(state->activation), nullptr);
  if (state->seat != nullptr)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(state->seat), nullptr);
  wl_event_queue_destroy(queue);
  if (state->activation == nullptr || state->seat == nullptr) {
    Release(state);
    return nullptr;
  }
  state->seatReady = true;
  UpdateDevices(*state);
  wl_display_flush(display);
  // Given back while the connection still stands, where the toolkit's application object is
  // destroyed at all: ~QCoreApplication runs the post routines (qAddPostRoutine) before the
  // platform integration closes the display (Qt 6.4 to 6.11). The program itself ends on Wayland
  // without that teardown (TToolkitConnection::TeardownCanHang), and the compositor frees what
  // a client leaves; the tests' application objects do go.
  qAddPostRoutine([] {
    if (state != nullptr)
      Release(state);
  });
  return state;
}

}  // namespace

void PrepareKeyboardHandover() {
  Activation();
}

bool HandKeyboardOver(const QWindow& from, const QWindow& to) {
  TActivation* state = Activation();
  if (state == nullptr)
    return false;
  wl_surface* source = SurfaceOf(from);
  if (source == nullptr || SurfaceOf(to) == nullptr)
    return false;
  // A click in `from` proves the user's intent for as long as the pointer stays there, whoever
  // has the keyboard meanwhile: the toolkit may ask for `from` again after this request, and a
  // grant of that one would void a proof by the keyboard. Without a click, the keyboard's entry.
  std::uint32_t serial = 0;
  if (state->pressed == source && state->pointed == source)
    serial = state->pressSerial;
  else if (state->focus == source)
    serial = state->serial;
  else
    return false;
  xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(state->activation);
  xdg_activation_token_v1_set_serial(token, serial, state->seat);
  xdg_activation_token_v1_set_surface(token, source);
  xdg_activation_token_v1_add_listener(token, &kTokenListener, new TPendingActivation{state, &to});
  xdg_activation_token_v1_commit(token);
  wl_display_flush(state->display);
  return true;
}
