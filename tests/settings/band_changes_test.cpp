/*
 * Checks how differences between two equalizer states are taken, applied, merged and packed.
 * Snapshots from CurrentState go into ChangesBetween, and RestoreBefore or RestoreAfter writes one
 * side of the resulting list back to a settings object. CombineChanges joins two lists into a
 * single step, and a packed list must unpack to exactly what went in.
 */
#include "settings/band_changes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Report = std::pair<TChannel, int>;

}  // namespace

TEST(BandChanges, RestoreSetsOneChannelExactlyWhateverTheLock) {
  const struct {
    TBandValue value;
    TBandValue expected;
    int reports;
  } cases[] = {
      {{5, true}, {5, true}, 1},      // both values at once: one report
      {{0, false}, {0, false}, 0},    // as it is: nothing
      {{30, false}, {12, false}, 1},  // clamped like every position
      {{0, true}, {0, true}, 1},      // the flag alone
  };
  for (const auto& c : cases) {
    TBandSettings s;  // locked
    std::vector<Report> reports;
    s.OnBandChanged = [&](TChannel ch, int b) { reports.emplace_back(ch, b); };
    // With the lock on, SetPosition would carry the value 5 over to the left channel; Restore has
    // to leave that one at 0.
    s.Restore(chRight, 4, c.value);
    EXPECT_EQ(s.GetValue(chRight, 4), c.expected);
    EXPECT_EQ(s.GetValue(chLeft, 4), (TBandValue{0, false}));  // never coupled
    EXPECT_EQ(static_cast<int>(reports.size()), c.reports);
    EXPECT_TRUE(s.GetLocked());
  }
}

TEST(BandChanges, UndoAndRedoOfADifferenceGiveBackBothStates) {
  TBandSettings s;
  s.SetLocked(false);
  s.SetPosition(chLeft, 7, 2);
  s.SetPosition(chRight, 7, 5);
  const TBandState before = CurrentState(s);
  s.SetLocked(true);
  s.SetPosition(chRight, 7, -3);  // both channels of band 7
  s.MuteClicked(chLeft, 32, true);
  // Reset also clears the mute on band 32, so that band reads the same in both snapshots and drops
  // out of the difference.
  s.Reset();
  s.SetPosition(chLeft, 1, 12);
  const TBandState after = CurrentState(s);

  const TBandChanges changes = ChangesBetween(before, after);
  ASSERT_EQ(changes.size(), 4u);  // band 1 both channels, band 7 both channels
  EXPECT_EQ(changes.front().Channel, chLeft);
  // The lock is still on here, yet band 7 has to return to 2 on the left and 5 on the right, so
  // restoring must write each channel by itself.
  RestoreBefore(s, changes);
  EXPECT_EQ(CurrentState(s), before);
  RestoreAfter(s, changes);
  EXPECT_EQ(CurrentState(s), after);
}

TEST(BandChanges, CombinedStepsKeepTheFirstBeforeAndTheLastAfter) {
  const TBandChanges first = {{chLeft, 3, {0, false}, {1, false}},
                              {chRight, 3, {0, false}, {1, false}}};
  const TBandChanges second = {{chLeft, 3, {1, false}, {2, false}},
                               {chLeft, 9, {0, false}, {0, true}}};
  const TBandChanges back = {{chLeft, 3, {1, false}, {0, false}},
                             {chRight, 3, {1, false}, {0, false}}};

  // Left band 3 goes from 0 to 1 and then from 1 to 2, which becomes one entry from 0 to 2.
  // Entries found in just one of the lists stay as they are.
  const TBandChanges combined = CombineChanges(first, second);
  ASSERT_EQ(combined.size(), 3u);
  EXPECT_EQ(combined[0].Before, (TBandValue{0, false}));
  EXPECT_EQ(combined[0].After, (TBandValue{2, false}));
  EXPECT_EQ(combined[1].After, (TBandValue{1, false}));
  EXPECT_EQ(combined[2].After, (TBandValue{0, true}));
  // A step that takes everything back leaves nothing to undo.
  EXPECT_TRUE(CombineChanges(first, back).empty());
}

TEST(BandChanges, PackedChangesGiveBackEveryValueOfEveryBand) {
  const TBandChanges cases[] = {
      {},
      {{chLeft, 1, {-12, false}, {12, true}}},
      {{chRight, 32, {12, true}, {-12, false}}, {chLeft, 16, {0, true}, {0, false}}},
      {{chRight, 1, {-1, false}, {1, false}}, {chLeft, 32, {11, true}, {-11, true}}},
  };
  for (const TBandChanges& changes : cases) {
    const TPackedBandChanges packed(changes);
    EXPECT_EQ(packed.Unpack(), changes);
    EXPECT_EQ(packed.Empty(), changes.empty());
  }

  // The largest step there is: every value of both channels, as a load with every band changed.
  TBandSettings before, after;
  after.SetLocked(false);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    after.SetPosition(chLeft, band, band % 25 - 12);
    after.SetPosition(chRight, band, 12 - band % 25);
    // At band 12 both positions are 0, as in the untouched object, so the right channel differs
    // there through this flag alone (12 % 3 is 0).
    after.SetMuted(chRight, band, band % 3 == 0);
    before.SetMuted(chLeft, band, true);
  }
  const TBandChanges all = ChangesBetween(CurrentState(before), CurrentState(after));
  ASSERT_EQ(all.size(), 64u);
  const TPackedBandChanges packed(all);
  EXPECT_EQ(packed.Unpack(), all);
  // One 32-bit word per change, so 64 changes take 256 bytes.
  EXPECT_EQ(packed.HeapBytes(), 64 * sizeof(std::uint32_t));
}
