#include "components/dialogs/wayland_versions.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

void Handler() {}

// An interface of version 8 whose events came with versions 1, 1, 3 and 8, as wayland-scanner
// describes them.
const wl_message kEvents[] = {
    {"first", "u", nullptr},
    {"second", "", nullptr},
    {"third", "3i", nullptr},
    {"fourth", "8ui", nullptr},
};
const wl_interface kInterface = {"test_interface", 8, 0, nullptr, 4, kEvents};

struct TCase {
  std::string name;
  std::size_t slots;     // the table's length, as its header declares it
  std::string handlers;  // per slot: 'h' a handler, '-' empty
  std::uint32_t expected;
  friend void PrintTo(const TCase& c, std::ostream* out) { *out << c.name; }
};

class VersionHandledTest : public testing::TestWithParam<TCase> {};

TEST_P(VersionHandledTest, BindsNoVersionWithAnEventWithoutEntry) {
  const TCase& c = GetParam();
  std::array<void (*)(), 6> table{};
  for (std::size_t i = 0; i < c.handlers.size(); ++i)
    table[i] = c.handlers[i] == 'h' ? Handler : nullptr;
  EXPECT_EQ(c.expected, VersionHandled(kInterface, table.data(), c.slots));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, VersionHandledTest,
    testing::Values(
        TCase{"every_event_handled", 4, "hhhh", 8},
        // A newer header's struct is longer than the events this program knows: the extra
        // entries are empty and belong to no event of this interface.
        TCase{"longer_table_than_events", 6, "hhhh--", 8},
        // An older header, or code written before the event came: the table stops short.
        TCase{"table_short_of_the_newest_event", 3, "hhh", 7},
        TCase{"newest_entry_left_empty", 4, "hhh-", 7},
        TCase{"entry_of_version_3_left_empty", 4, "hh-h", 2},
        TCase{"entry_of_version_1_left_empty", 4, "h-hh", 0}),
    [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// The pointer's events up to the wheel's high-resolution steps (version 8), as the program
// handles them: whatever the installed header adds after them (version 9's relative direction,
// version 10's warp), the seat is bound at 8 at most, and the compositor sends none of them.
TEST(VersionHandled, PointerTableOfTheInstalledHeaderStopsAtTheWheelSteps) {
  wl_pointer_listener listener{};
  listener.enter = [](void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {};
  listener.leave = [](void*, wl_pointer*, std::uint32_t, wl_surface*) {};
  listener.motion = [](void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {};
  listener.button = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t) {};
  listener.axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {};
  listener.frame = [](void*, wl_pointer*) {};
  listener.axis_source = [](void*, wl_pointer*, std::uint32_t) {};
  listener.axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {};
  listener.axis_discrete = [](void*, wl_pointer*, std::uint32_t, int32_t) {};
  EXPECT_EQ(7u, VersionHandled(wl_pointer_interface, listener));
  listener.axis_value120 = [](void*, wl_pointer*, std::uint32_t, int32_t) {};
  EXPECT_EQ(std::min<std::uint32_t>(8, wl_pointer_interface.version),
            VersionHandled(wl_pointer_interface, listener));
}

}  // namespace
