#pragma once

#include <cstddef>
#include <cstdint>

struct wl_interface;

// The highest version of `interface` at which every event the compositor may send has a handler
// in `listener`, a listener table of `slots` entries in the protocol's event order.
//
// A compositor sends the events of the version that the client binds, and libwayland ends the
// program when an event arrives whose entry in the table is empty. The tables are structs that
// the installed protocol headers define, so a newer header adds entries that this program's code
// leaves empty: binding at the version this returns, never at what the compositor offers, keeps
// those events from being sent at all.
std::uint32_t VersionHandled(const wl_interface& interface, const void* listener,
                             std::size_t slots);

// VersionHandled for a listener struct of the protocol headers.
template <typename TListener>
std::uint32_t VersionHandled(const wl_interface& interface, const TListener& listener) {
  return VersionHandled(interface, &listener, sizeof(TListener) / sizeof(void (*)()));
}
