#include "components/dialogs/wayland_versions.h"

#include <wayland-util.h>

#include <algorithm>
#include <cctype>

namespace {

// The version that brought a message: wayland-scanner writes it before the argument types of the
// message's signature ("8ui" for an event of version 8); none means version 1.
std::uint32_t SinceVersion(const wl_message& message) {
  std::uint32_t since = 0;
  for (const char* c = message.signature;
       *c != '\0' && std::isdigit(static_cast<unsigned char>(*c)); ++c)
    since = since * 10 + static_cast<std::uint32_t>(*c - '0');
  return std::max<std::uint32_t>(since, 1);
}

}  // namespace

std::uint32_t VersionHandled(const wl_interface& interface, const void* listener,
                             std::size_t slots) {
  // libwayland calls the entries of a table as an array of functions, indexed by opcode.
  const auto* handlers = static_cast<void (*const*)()>(listener);
  auto version = static_cast<std::uint32_t>(std::max(interface.version, 1));
  for (int opcode = 0; opcode < interface.event_count; ++opcode) {
    const bool handled = static_cast<std::size_t>(opcode) < slots && handlers[opcode] != nullptr;
    if (!handled)
      version = std::min(version, SinceVersion(interface.events[opcode]) - 1);
  }
  return version;
}
