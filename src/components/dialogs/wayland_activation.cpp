#include "components/dialogs/wayland_activation.h"

#include <qpa/qplatformnativeinterface.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <string_view>

#include "xdg-activation-v1-client-protocol.h"

namespace {

// The program's side of the activation protocol, on the toolkit's own connection: everything is
// asked and answered on the toolkit's queue, so the answers come in the toolkit's event handling,
// in the main thread, without a wait.
//
// The keyboard and the pointer here are a second pair of the toolkit's seat, for this alone: the
// compositor tells every keyboard and pointer of a client where the keys and the pointer go and
// with which serials, and the toolkit does not say which serial gave it the keyboard.
struct TActivation {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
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

QPlatformNativeInterface* NativeInterface() {
  return QGuiApplication::platformName() == QLatin1String("wayland")
             ? QGuiApplication::platformNativeInterface()
             : nullptr;
}

wl_surface* SurfaceOf(const QWindow& window) {
  QPlatformNativeInterface* native = NativeInterface();
  if (native == nullptr || window.handle() == nullptr)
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

const wl_keyboard_listener kKeyboardListener = {KeymapReceived, KeyboardEntered,  KeyboardLeft,
                                                KeyChanged,     ModifiersChanged, RepeatInfo};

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

const wl_pointer_listener kPointerListener = {
    PointerEntered, PointerLeft, PointerMoved, ButtonChanged, AxisMoved,
    FrameEnded,     AxisSource,  AxisStopped,  AxisDiscrete,  AxisValue120};

void GlobalAnnounced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t) {
  auto* state = static_cast<TActivation*>(data);
  if (state->activation == nullptr &&
      std::string_view(interface) == xdg_activation_v1_interface.name) {
    state->activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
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
  if (state->keyboard != nullptr)
    wl_keyboard_release(state->keyboard);
  if (state->pointer != nullptr)
    wl_pointer_release(state->pointer);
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
  QPlatformNativeInterface* native = NativeInterface();
  if (native == nullptr)
    return nullptr;  // no toolkit yet, or not Wayland: asked again next time
  tried = true;
  auto* display = static_cast<wl_display*>(
      native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
  auto* seat =
      static_cast<wl_seat*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_seat")));
  if (display == nullptr || seat == nullptr)
    return nullptr;
  state = new TActivation{display, seat};

  // The globals are read on a queue of this function's own, so that the wait for them handles
  // none of the toolkit's events; the activation object then joins the toolkit's queue, and
  // with it the tokens made from it.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, state);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  if (state->activation != nullptr)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(state->activation), nullptr);
  wl_event_queue_destroy(queue);
  if (state->activation == nullptr) {
    Release(state);
    return nullptr;
  }
  // Made from the toolkit's seat, the keyboard and the pointer are on the toolkit's queue. Asking
  // a seat for one it has never had is an error that ends the connection: only those that the
  // toolkit has are asked for.
  if (native->nativeResourceForIntegration(QByteArrayLiteral("wl_keyboard")) != nullptr) {
    state->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(state->keyboard, &kKeyboardListener, state);
  }
  if (native->nativeResourceForIntegration(QByteArrayLiteral("wl_pointer")) != nullptr) {
    state->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(state->pointer, &kPointerListener, state);
  }
  wl_display_flush(display);
  // Given back while the connection still stands: the toolkit closes it after the post
  // routines have run.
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
