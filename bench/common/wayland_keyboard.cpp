#include "common/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "common/child_process.h"
#include "common/x_measuring.h"

namespace bench {

namespace {

// The protocol's interfaces are declared here rather than generated from its description: two
// requests of the manager and three of the keyboard are used, and the order of the requests is
// all that the wire format depends on.
extern const wl_interface kVirtualKeyboard;

const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};

const wl_message kManagerRequests[] = {
    {"create_virtual_keyboard", "on", kCreateTypes},
};
const wl_interface kManager = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

// In the protocol's order: the opcode of a request is its index.
enum KeyboardRequest : uint32_t { kKeymap, kKey, kModifiers, kDestroy };
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4,
                                       kKeyboardRequests,         0, nullptr};

// The keys the tools press, by their evdev codes (xkb's keycodes are 8 more), in the order of
// WaylandKeyboard::Key, and a complete keymap that names them, so that the client needs no
// keyboard description of its own to read them.
constexpr uint32_t kEvdevCodes[] = {103, 108};
constexpr const char* kKeymapText = R"(xkb_keymap {
xkb_keycodes "bench" { minimum = 8; maximum = 255; <UP> = 111; <DOWN> = 116; };
xkb_types "bench" {
  virtual_modifiers NumLock;
  type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
};
xkb_compatibility "bench" { };
xkb_symbols "bench" { key <UP> { [ Up ] }; key <DOWN> { [ Down ] }; };
};
)";

struct Globals {
  wl_proxy* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr)
    globals.seat = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (std::strcmp(interface, kManager.name) == 0)
    globals.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announce, withdraw};

uint32_t milliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(nowMs()));
}

}  // namespace

WaylandKeyboard::WaylandKeyboard() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr)
    die("cannot connect to the Wayland compositor (is WAYLAND_DISPLAY set?)");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  roundtrip();
  wl_registry_destroy(registry);
  if (globals.seat == nullptr || globals.manager == nullptr)
    die("the compositor offers no seat or no virtual keyboards");
  seat_ = globals.seat;
  manager_ = globals.manager;
  keyboard_ = wl_proxy_marshal_constructor(manager_, 0, &kVirtualKeyboard, seat_, nullptr);

  const size_t size = std::strlen(kKeymapText) + 1;
  const int fd = memfd_create("bench-keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, kKeymapText, size) != static_cast<ssize_t>(size))
    die("cannot write the keyboard's keymap");
  wl_proxy_marshal(keyboard_, kKeymap, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                   static_cast<uint32_t>(size));
  roundtrip();
  close(fd);
}

WaylandKeyboard::~WaylandKeyboard() {
  wl_proxy_marshal(keyboard_, kDestroy);
  wl_display_roundtrip(display_);
  wl_display_disconnect(display_);
}

void WaylandKeyboard::tap(Key key) {
  const uint32_t code = kEvdevCodes[key];
  wl_proxy_marshal(keyboard_, kKey, milliseconds(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
  wl_proxy_marshal(keyboard_, kKey, milliseconds(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
  if (wl_display_flush(display_) < 0)
    die("the compositor's connection broke");
}

void WaylandKeyboard::roundtrip() {
  if (wl_display_roundtrip(display_) < 0)
    die("the compositor's connection broke");
}

}  // namespace bench
