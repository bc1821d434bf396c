#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/band_settings.h"

// What one editing step did to the bands, kept as the values that it changed, so that a long
// history of small steps stays small: a slider step holds one or two values, a load at most 64.

// All 64 values, indexed by channel and band - 1.
using TBandState = std::array<std::array<TBandValue, TBandSettings::BandCount>, 2>;

TBandState CurrentState(const TBandSettings& settings);

struct TBandChange {
  TChannel Channel = chLeft;
  int Band = 1;
  TBandValue Before;
  TBandValue After;
  bool operator==(const TBandChange&) const = default;
};
using TBandChanges = std::vector<TBandChange>;

// The values that differ between two states, left channel first, band by band.
TBandChanges ChangesBetween(const TBandState& before, const TBandState& after);

// One step made of two consecutive ones: the values before the first and after the second; a
// value that the second step took back to where the first found it drops out.
TBandChanges CombineChanges(const TBandChanges& first, const TBandChanges& second);

// Puts the values back as they were before the step (undo) or after it (redo), exactly and
// without coupling the channels, through the settings so that whoever follows them is told.
void RestoreBefore(TBandSettings& settings, const TBandChanges& changes);
void RestoreAfter(TBandSettings& settings, const TBandChanges& changes);

// The same changes in four bytes each (channel, band and both values; every position a band can
// hold fits), for a history that keeps many steps: a load's 64 changes take 256 bytes rather
// than 1.5 KiB.
class TPackedBandChanges {
 public:
  TPackedBandChanges() = default;
  explicit TPackedBandChanges(const TBandChanges& changes);

  TBandChanges Unpack() const;
  bool Empty() const { return packed_.empty(); }
  // What the changes take besides the object itself.
  std::size_t HeapBytes() const { return packed_.capacity() * sizeof(std::uint32_t); }

 private:
  std::vector<std::uint32_t> packed_;
};
