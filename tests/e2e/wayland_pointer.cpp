// The pointer of the Wayland end-to-end tests: a virtual pointer on the compositor's seat, made
// through the wlroots virtual-pointer protocol, driven by commands on standard input, one a line:
//   move X Y     the pointer to X,Y of the output layout (pixels)
//   down, up     the primary button pressed, released
//   wheel N      N notches of the wheel, down (towards the user) for N > 0, up for N < 0, as
//                one event of a wheel: its source, one discrete step of 15 units a notch
// After each command the compositor has handled it (a round trip), and "ok" is printed. While the
// device exists the seat has a pointer, without which no client is given one. Ends at the end of
// its input or at the first command it does not know (exit code 2), or when the compositor goes.
//   e2e_wayland_pointer WIDTH HEIGHT    (the size of the output layout)
//
// The protocol's interfaces are declared here rather than generated from its description: only
// the two requests of the manager and a few of the pointer are used, and the order of the
// requests is all that the wire format depends on.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

extern const wl_interface kVirtualPointer;

const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManager = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

// In the protocol's order: the opcode of a request is its index.
enum TPointerRequest : uint32_t {
  kMotion,
  kMotionAbsolute,
  kButton,
  kAxis,
  kFrame,
  kAxisSource,
  kAxisStop,
  kAxisDiscrete,
  kDestroy,
};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9,
                                      kPointerRequests,          0, nullptr};

struct TGlobals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto& globals = *static_cast<TGlobals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr)
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (std::strcmp(interface, kManager.name) == 0)
    globals.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
}

void Withdraw(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {Announce, Withdraw};

uint32_t Milliseconds() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: e2e_wayland_pointer WIDTH HEIGHT\n";
    return 2;
  }
  const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::cerr << "e2e_wayland_pointer: no compositor to connect to\n";
    return 1;
  }
  TGlobals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.manager == nullptr) {
    std::cerr << "e2e_wayland_pointer: the compositor offers no seat or no virtual pointers\n";
    return 1;
  }
  auto* pointer =
      wl_proxy_marshal_constructor(globals.manager, 0, &kVirtualPointer, globals.seat, nullptr);
  if (wl_display_roundtrip(display) < 0)
    return 1;
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "move") {
      uint32_t x = 0, y = 0;
      words >> x >> y;
      wl_proxy_marshal(pointer, kMotionAbsolute, Milliseconds(), x, y, width, height);
    } else if (command == "down" || command == "up") {
      wl_proxy_marshal(
          pointer, kButton, Milliseconds(), BTN_LEFT,
          command == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (command == "wheel") {
      int notches = 0;
      words >> notches;
      // What a mouse's wheel sends, as libinput passes it on: 15 units a notch.
      wl_proxy_marshal(pointer, kAxisSource, WL_POINTER_AXIS_SOURCE_WHEEL);
      wl_proxy_marshal(pointer, kAxisDiscrete, Milliseconds(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                       wl_fixed_from_int(15 * notches), notches);
    } else {
      std::cerr << "e2e_wayland_pointer: unknown command '" << line << "'\n";
      return 2;
    }
    wl_proxy_marshal(pointer, kFrame);
    if (wl_display_roundtrip(display) < 0)
      return 1;
    std::cout << "ok" << std::endl;
  }
  wl_proxy_marshal(pointer, kDestroy);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
