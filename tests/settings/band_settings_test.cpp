/*
 * Pins down the rules of the equalizer model: 32 bands with two channels, positions held within
 * -12 to 12, a mute flag per channel and a lock that couples the channels. Each test brings a
 * settings object into a known state, attaches a Recorder, makes one or more calls and compares
 * both the values and the order of the reports. The Recorder goes on after the set-up, because
 * reports raised earlier would otherwise end up in the expected list.
 */
#include "settings/band_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/exceptions.h"

namespace {

using Report = std::pair<TChannel, int>;

// Records every report the model raises, in order.
struct Recorder {
  // The callback keeps a pointer to this Recorder, so the object must stay where it is for as long
  // as the settings may raise reports. A copy would leave the callback writing to the first one.
  explicit Recorder(TBandSettings& settings) {
    settings.OnBandChanged = [this](TChannel c, int b) { reports.emplace_back(c, b); };
  }
  std::vector<Report> reports;
};

}  // namespace

TEST(BandSettings, InitialStateIsFlatUnmutedAndLocked) {
  const TBandSettings s;
  EXPECT_TRUE(s.GetLocked());
  for (int band = 1; band <= 32; ++band) {
    for (TChannel c : {chLeft, chRight}) {
      EXPECT_EQ(s.GetPosition(c, band), 0);
      EXPECT_FALSE(s.GetMuted(c, band));
    }
  }
}

// The channel that was set reports first, the coupled one second. A position of 20 is stored as 12
// on both channels, and setting 0 on a fresh object changes nothing and so reports nothing.
TEST(BandSettings, SetPositionFollowsTheLock) {
  const struct {
    bool locked;
    TChannel channel;
    int position;
    int left, right;
    std::vector<Report> reports;
  } cases[] = {
      {true, chLeft, 3, 3, 3, {{chLeft, 5}, {chRight, 5}}},
      {false, chLeft, 3, 3, 0, {{chLeft, 5}}},
      {true, chRight, -4, -4, -4, {{chRight, 5}, {chLeft, 5}}},
      {true, chRight, 20, 12, 12, {{chRight, 5}, {chLeft, 5}}},
      {true, chRight, -30, -12, -12, {{chRight, 5}, {chLeft, 5}}},
      {true, chLeft, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    TBandSettings s;
    s.SetLocked(c.locked);
    Recorder r(s);
    s.SetPosition(c.channel, 5, c.position);
    EXPECT_EQ(s.GetPosition(chLeft, 5), c.left);
    EXPECT_EQ(s.GetPosition(chRight, 5), c.right);
    EXPECT_EQ(r.reports, c.reports) << "position " << c.position;
    EXPECT_FALSE(s.GetMuted(chLeft, 5));
    EXPECT_FALSE(s.GetMuted(chRight, 5));
  }
}

// Coupling hangs on a real change of the addressed channel. Left is already at 2, so setting 2
// stops there and right keeps 5; setting right from 5 to 4 then brings both to 4.
TEST(BandSettings, SameValueLeavesTheOtherChannelAloneEvenWhenLocked) {
  TBandSettings s;
  s.SetLocked(false);
  s.SetPosition(chLeft, 7, 2);
  s.SetPosition(chRight, 7, 5);
  s.SetLocked(true);  // turning the lock on aligns nothing
  Recorder r(s);
  s.SetPosition(chLeft, 7, 2);
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(s.GetPosition(chRight, 7), 5);

  s.SetPosition(chRight, 7, 4);
  EXPECT_EQ(s.GetPosition(chLeft, 7), 4);
  EXPECT_EQ(s.GetPosition(chRight, 7), 4);
}

TEST(BandSettings, MuteClickCouplesButProgramMuteNever) {
  TBandSettings s;
  // The lock is on from the start, so this puts both channels at 6.
  s.SetPosition(chLeft, 9, 6);
  Recorder r(s);
  s.MuteClicked(chRight, 9, true);
  EXPECT_TRUE(s.GetMuted(chLeft, 9));
  EXPECT_TRUE(s.GetMuted(chRight, 9));
  EXPECT_EQ(r.reports, (std::vector<Report>{{chRight, 9}, {chLeft, 9}}));
  EXPECT_EQ(s.GetPosition(chLeft, 9), 6);  // a muted band keeps its position

  TBandSettings t;
  Recorder rt(t);
  t.SetMuted(chLeft, 9, true);
  EXPECT_TRUE(t.GetMuted(chLeft, 9));
  EXPECT_FALSE(t.GetMuted(chRight, 9));
  EXPECT_EQ(rt.reports, (std::vector<Report>{{chLeft, 9}}));

  TBandSettings u;
  u.SetLocked(false);
  u.MuteClicked(chLeft, 9, true);
  EXPECT_FALSE(u.GetMuted(chRight, 9));
}

TEST(BandSettings, MuteClickReportsOnlyRealChanges) {
  TBandSettings s;
  s.SetMuted(chLeft, 3, true);
  Recorder r(s);
  // Unlike SetPosition, a click on an already muted channel still reaches the other one.
  s.MuteClicked(chLeft, 3, true);  // left already muted: only the right one changes
  EXPECT_EQ(r.reports, (std::vector<Report>{{chRight, 3}}));
}

// The file reader applies a band as left mute, left position, right mute, right position.
TEST(BandSettings, ReaderOrderUnderTheLock) {
  // In the first row left 3 moves both channels to 3, then right -2 moves both to -2. In the
  // second neither call finds a difference, so 3 and -2 stay apart despite the lock.
  const struct {
    int leftBefore, rightBefore, p, q, leftAfter, rightAfter;
  } cases[] = {
      {0, 0, 3, -2, -2, -2},  // both end at the right channel's position
      {3, -2, 3, -2, 3, -2},  // both already there: nothing changes
      {0, 0, 3, 0, 0, 0},     // left moves to 3, right pulls both back to 0
  };
  for (const auto& c : cases) {
    TBandSettings s;
    // Without this, the two starting positions could not differ.
    s.SetLocked(false);
    s.SetPosition(chLeft, 4, c.leftBefore);
    s.SetPosition(chRight, 4, c.rightBefore);
    s.SetLocked(true);
    s.SetMuted(chLeft, 4, false);
    s.SetPosition(chLeft, 4, c.p);
    s.SetMuted(chRight, 4, true);
    s.SetPosition(chRight, 4, c.q);
    EXPECT_EQ(s.GetPosition(chLeft, 4), c.leftAfter);
    EXPECT_EQ(s.GetPosition(chRight, 4), c.rightAfter);
    EXPECT_FALSE(s.GetMuted(chLeft, 4));
    EXPECT_TRUE(s.GetMuted(chRight, 4));
  }
}

TEST(BandSettings, ResetClearsEverythingButTheLockInBandOrder) {
  for (bool locked : {true, false}) {
    TBandSettings s;
    s.SetLocked(false);
    s.SetPosition(chRight, 2, 7);
    // Right is set before left and band 2 before band 1, so the report order expected below can
    // come only from the way Reset walks the bands.
    s.SetPosition(chLeft, 2, -3);
    s.SetMuted(chLeft, 1, true);
    s.SetMuted(chRight, 32, true);
    s.SetLocked(locked);
    Recorder r(s);
    s.Reset();
    EXPECT_EQ(s.GetLocked(), locked);
    for (int band = 1; band <= 32; ++band) {
      for (TChannel c : {chLeft, chRight}) {
        EXPECT_EQ(s.GetPosition(c, band), 0);
        EXPECT_FALSE(s.GetMuted(c, band));
      }
    }
    EXPECT_EQ(r.reports,
              (std::vector<Report>{{chLeft, 1}, {chLeft, 2}, {chRight, 2}, {chRight, 32}}));
  }
  TBandSettings fresh;
  Recorder r(fresh);
  fresh.Reset();
  EXPECT_TRUE(r.reports.empty());
}

TEST(BandSettings, OutOfRangeBandOrChannelThrows) {
  TBandSettings s;
  for (int band : {0, 33, -1}) {
    EXPECT_THROW(s.GetPosition(chLeft, band), Exception);
    EXPECT_THROW(s.SetPosition(chRight, band, 1), Exception);
    EXPECT_THROW(s.MuteClicked(chLeft, band, true), Exception);
  }
  // The channel is checked too: band 1 is valid here, and the value 2 alone must cause the
  // exception.
  EXPECT_THROW(s.GetMuted(static_cast<TChannel>(2), 1), Exception);
}
