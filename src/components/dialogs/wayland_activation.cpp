#include "components/dialogs/wayland_activation.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <string_view>

#include "components/dialogs/wayland_seat.h"
#include "xdg-activation-v1-client-protocol.h"

namespace {

// The program's side of the activation protocol, on the toolkit's own connection and queue
// (wayland_seat.h), with what the program's seat tells of the keyboard and the pointer.
struct TActivation final : TSeatWatcher {
  wl_display* display = nullptr;
  xdg_activation_v1* activation = nullptr;
  // Where the keys go, and the serial of the last event that proved it: the keyboard's entry
  // there or a key pressed or released there.
  wl_surface* focus = nullptr;
  std::uint32_t serial = 0;
  // The surface under the pointer, and the one in which a button was last pressed, with the
  // press's serial.
  wl_surface* pointed = nullptr;
  wl_surface* pressed = nullptr;
  std::uint32_t pressSerial = 0;

  void KeyboardEntered(std::uint32_t entrySerial, wl_surface* surface) override {
    focus = surface;
    serial = entrySerial;
  }
  void KeyboardLeft(wl_surface* surface) override {
    if (focus == surface)
      focus = nullptr;
  }
  void KeyChanged(std::uint32_t keySerial) override { serial = keySerial; }
  void PointerEntered(wl_surface* surface, double, double) override { pointed = surface; }
  void PointerLeft(wl_surface* surface) override {
    if (pointed == surface)
      pointed = nullptr;
    if (pressed == surface)
      pressed = nullptr;
  }
  void ButtonChanged(std::uint32_t buttonSerial, std::uint32_t, std::uint32_t, bool down) override {
    if (down) {
      pressed = pointed;
      pressSerial = buttonSerial;
    }
  }
};

// One request under way: the window to activate once the compositor has made the token. The
// window may go meanwhile (the box answered), and with it its surface.
struct TPendingActivation {
  TActivation* owner;
  QPointer<const QWindow> target;
};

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

// The process's one, made at the first use on Wayland. Null where there is no activation to
// ask for or no seat to prove the user's input by; the attempt is not repeated.
TActivation* Activation() {
  static bool tried = false;
  static TActivation* state = nullptr;
  if (tried)
    return state;
  wl_display* display = ToolkitDisplay();
  if (display == nullptr)
    return nullptr;  // no toolkit yet, or not Wayland: asked again next time
  tried = true;
  if (ProgramSeat() == nullptr)
    return nullptr;
  auto* found = new TActivation{};
  found->display = display;
  BindGlobals(*display,
              [found](wl_registry* registry, std::uint32_t name, std::string_view interface,
                      std::uint32_t) -> wl_proxy* {
                if (found->activation != nullptr || interface != xdg_activation_v1_interface.name)
                  return nullptr;
                found->activation = static_cast<xdg_activation_v1*>(
                    wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
                return reinterpret_cast<wl_proxy*>(found->activation);
              });
  if (found->activation == nullptr) {
    delete found;
    return nullptr;
  }
  state = found;
  WatchProgramSeat(*state);
  // Given back while the connection still stands, where the toolkit's application object is
  // destroyed at all (wayland_seat.h); the program itself ends on Wayland without that teardown
  // (TToolkitConnection::TeardownCanHang), and the compositor frees what a client leaves.
  qAddPostRoutine([] {
    if (state != nullptr)
      xdg_activation_v1_destroy(state->activation);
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
  xdg_activation_token_v1_set_serial(token, serial, ProgramSeat());
  xdg_activation_token_v1_set_surface(token, source);
  xdg_activation_token_v1_add_listener(token, &kTokenListener, new TPendingActivation{state, &to});
  xdg_activation_token_v1_commit(token);
  wl_display_flush(state->display);
  return true;
}
