// What the Wayland input benchmark reads from wayland-watch's lines: which surface is the
// window's, which events are inputs, and the latency from an input to the window's next commit.
// Each case is a conversation as the watch writes it, line by line.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/wayland_watch_reader.h"

namespace {

// A window made on connection 1: wl_surface#3 is its surface (xdg_surface#5, xdg_toplevel#6).
const std::vector<std::string> kWindowMade = {
    "1.000000\t1\tconnect",
    "1.001000\t1\trequest\twl_compositor#2\tcreate_surface\twl_surface#3",
    "1.002000\t1\trequest\txdg_wm_base#4\tget_xdg_surface\txdg_surface#5\twl_surface#3",
    "1.003000\t1\trequest\txdg_surface#5\tget_toplevel\txdg_toplevel#6",
};

struct Case {
  const char* name;
  std::vector<std::string> lines;  // after the window is made
  long inputs, windowCommits, otherCommits;
  double latencyMs;  // < 0: none
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class WatchTallyTest : public testing::TestWithParam<Case> {};

TEST_P(WatchTallyTest, TellsInputsCommitsAndLatency) {
  const Case& c = GetParam();
  bench::WatchTally tally;
  for (const std::string& line : kWindowMade)
    tally.handle(line);
  for (const std::string& line : c.lines)
    tally.handle(line);
  const bench::WatchTally::Told told = tally.take();
  EXPECT_EQ(told.inputs, c.inputs);
  EXPECT_EQ(told.windowCommits, c.windowCommits);
  EXPECT_EQ(told.otherCommits, c.otherCommits);
  if (c.latencyMs < 0) {
    EXPECT_FALSE(told.firstInputMs && told.firstCommitMs);
  } else {
    ASSERT_TRUE(told.firstInputMs && told.firstCommitMs);
    EXPECT_NEAR(*told.firstCommitMs - *told.firstInputMs, c.latencyMs, 1e-6);
  }
  // take() starts afresh.
  EXPECT_EQ(tally.take().inputs, 0);
}

const char* kPress = "2.000000\t1\tevent\twl_keyboard#9\tkey\t40\t5000\t103\t1";
const char* kRelease = "2.000100\t1\tevent\twl_keyboard#9\tkey\t41\t5000\t103\t0";
const char* kCommit = "2.000800\t1\trequest\twl_surface#3\tcommit";

INSTANTIATE_TEST_SUITE_P(
    Conversations, WatchTallyTest,
    testing::Values(
        Case{"key_press_then_commit", {kPress, kRelease, kCommit}, 1, 1, 0, 0.8},
        // Only the press is the key's event: the release that follows it is no second input.
        Case{"release_alone_is_no_input", {kRelease, kCommit}, 0, 1, 0, -1},
        Case{"pointer_motion_then_commit",
             {"3.000000\t1\tevent\twl_pointer#10\tmotion\t7000\t22\t86",
              "3.000500\t1\trequest\t"
              "wl_surface#3\tcommit"},
             1,
             1,
             0,
             0.5},
        // A commit before the input is not its frame; the latency runs to the next one.
        Case{"commit_before_the_input_does_not_count",
             {"1.500000\t1\trequest\twl_surface#3\tcommit", kPress, kCommit},
             1,
             2,
             0,
             0.8},
        // A surface that is not the window's (a cursor's, a popup's) commits apart.
        Case{"other_surface",
             {"1.900000\t1\trequest\twl_compositor#2\tcreate_surface\twl_surface#12", kPress,
              "2.000300\t1\trequest\twl_surface#12\tcommit", kCommit},
             1,
             1,
             1,
             0.8},
        // A second window (a dialog) is not the window the inputs are aimed at.
        Case{"second_toplevel_is_another_surface",
             {"1.900000\t1\trequest\txdg_wm_base#4\tget_xdg_surface\txdg_surface#14\twl_"
              "surface#13",
              "1.900100\t1\trequest\txdg_surface#14\tget_toplevel\txdg_toplevel#15", kPress,
              "2.000200\t1\trequest\twl_surface#13\tcommit"},
             1,
             0,
             1,
             -1},
        // Object numbers are the connection's own: wl_surface#3 of another connection is not the
        // window.
        Case{"same_number_on_another_connection",
             {kPress, "2.000200\t2\trequest\twl_surface#3\tcommit"},
             1,
             0,
             1,
             -1},
        // The watch's own lines of a connection's end carry no message.
        Case{"disconnect_line", {kPress, "2.5\t1\tdisconnect\tclient"}, 1, 0, 0, -1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
