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
// The keyboard here is a second one of the toolkit's seat, for this alone: the compositor tells
// every keyboard of a client where the keys go and with which serial, and the toolkit does not
// say which serial gave it the keyboard.
struct TActivation {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  xdg_activation_v1* activation = nullptr;
  wl_keyboard* keyboard = nullptr;
  // Where the keys go, and the serial of the last event that proved it: the keyboard's entry
  // there or a key pressed or released there.
  wl_surface* focus = nullptr;
  std::uint32_t serial = 0;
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

const wl_keyboard_listener kKeyboardListener = {KeymapReceived, KeyboardEntered, KeyboardLeft,
                                                KeyChanged,     ModifiersChanged, RepeatInfo};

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
  auto* display =
      static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
  auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_seat")));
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
  // Made from the toolkit's seat, the keyboard is on the toolkit's queue.
  state->keyboard = wl_seat_get_keyboard(seat);
  wl_keyboard_add_listener(state->keyboard, &kKeyboardListener, state);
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
  if (source == nullptr || SurfaceOf(to) == nullptr || state->focus != source)
    return false;
  xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(state->activation);
  xdg_activation_token_v1_set_serial(token, state->serial, state->seat);
  xdg_activation_token_v1_set_surface(token, source);
  xdg_activation_token_v1_add_listener(token, &kTokenListener,
                                       new TPendingActivation{state, &to});
  xdg_activation_token_v1_commit(token);
  wl_display_flush(state->display);
  return true;
}
