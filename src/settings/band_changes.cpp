/*
 * Turns edits of the bands into before/after pairs that can be undone, redone, merged and stored
 * small. Two snapshots from CurrentState go to ChangesBetween, which keeps just the bands that
 * differ, and CombineChanges folds two consecutive lists into one. RestoreBefore and RestoreAfter
 * write one side of the pairs back through TBandSettings::Restore. TPackedBandChanges holds a list
 * as one 32-bit word per change, and Unpack rebuilds it in the same order.
 */
#include "settings/band_changes.h"

#include <algorithm>
#include <cstddef>

TBandState CurrentState(const TBandSettings& settings) {
  TBandState state;
  for (const TChannel channel : {chLeft, chRight}) {
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      state[static_cast<std::size_t>(channel)][static_cast<std::size_t>(band - 1)] =
          settings.GetValue(channel, band);
    }
  }
  return state;
}

TBandChanges ChangesBetween(const TBandState& before, const TBandState& after) {
  TBandChanges changes;
  for (const TChannel channel : {chLeft, chRight}) {
    const auto c = static_cast<std::size_t>(channel);
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      const auto b = static_cast<std::size_t>(band - 1);
      if (before[c][b] != after[c][b]) {
        changes.push_back({channel, band, before[c][b], after[c][b]});
      }
    }
  }
  return changes;
}

TBandChanges CombineChanges(const TBandChanges& first, const TBandChanges& second) {
  TBandChanges combined = first;
  for (const TBandChange& later : second) {
    const auto same = std::find_if(combined.begin(), combined.end(), [&](const TBandChange& c) {
      return c.Channel == later.Channel && c.Band == later.Band;
    });
    if (same == combined.end()) {
      combined.push_back(later);
    } else {
      // The steps must be consecutive, because later.Before is ignored here: 0 to 3 followed by 3
      // to 5 becomes 0 to 5.
      same->After = later.After;
    }
  }
  // Has to wait until every later value is merged in; 0 to 3 followed by 3 to 0 then vanishes, so
  // the result can be empty.
  std::erase_if(combined, [](const TBandChange& c) { return c.Before == c.After; });
  return combined;
}

void RestoreBefore(TBandSettings& settings, const TBandChanges& changes) {
  for (const TBandChange& change : changes) {
    settings.Restore(change.Channel, change.Band, change.Before);
  }
}

void RestoreAfter(TBandSettings& settings, const TBandChanges& changes) {
  for (const TBandChange& change : changes) {
    settings.Restore(change.Channel, change.Band, change.After);
  }
}

namespace {

// Bits of a packed change, from the lowest: band - 1 (5), channel (1), then each value as its
// position above MinPosition (5) and its mute flag (1), the value before first.
constexpr int kValueBits = 6;
constexpr std::uint32_t kValueMask = (1u << kValueBits) - 1;
static_assert(TBandSettings::BandCount <= 32, "a band number takes 5 bits");
static_assert(TBandSettings::MaxPosition - TBandSettings::MinPosition < 32,
              "a position takes 5 bits");

std::uint32_t PackValue(TBandValue value) {
  // An offset outside 0..31 would spill into the mute flag and the fields above it, so the
  // position is clamped before packing.
  const int position =
      std::clamp(value.Position, TBandSettings::MinPosition, TBandSettings::MaxPosition);
  return static_cast<std::uint32_t>(position - TBandSettings::MinPosition) |
         (value.Muted ? 1u << 5 : 0u);
}

TBandValue UnpackValue(std::uint32_t bits) {
  return {static_cast<int>(bits & 31u) + TBandSettings::MinPosition, (bits & (1u << 5)) != 0};
}

}  // namespace

TPackedBandChanges::TPackedBandChanges(const TBandChanges& changes) {
  packed_.reserve(changes.size());  // exactly: a step is kept for long and never grows
  for (const TBandChange& change : changes) {
    // Band and channel fill bits 0 to 5, the old value bits 6 to 11, the new one bits 12 to 17.
    // Right channel, band 3 gives 2 + 32 = 34 in the lowest six bits.
    packed_.push_back(static_cast<std::uint32_t>(change.Band - 1) |
                      (change.Channel == chRight ? 1u << 5 : 0u) | PackValue(change.Before) << 6 |
                      PackValue(change.After) << (6 + kValueBits));
  }
}

TBandChanges TPackedBandChanges::Unpack() const {
  TBandChanges changes;
  changes.reserve(packed_.size());
  for (const std::uint32_t bits : packed_) {
    // The shift binds tighter than the mask, which cuts the new value's bits off the old one.
    changes.push_back({(bits & (1u << 5)) != 0 ? chRight : chLeft, static_cast<int>(bits & 31u) + 1,
                       UnpackValue(bits >> 6 & kValueMask),
                       UnpackValue(bits >> (6 + kValueBits) & kValueMask)});
  }
  return changes;
}
