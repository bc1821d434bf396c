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
      same->After = later.After;
    }
  }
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
