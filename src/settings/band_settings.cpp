/*
 * Keeps a position and a mute flag for each band of two channels and reports changes through
 * OnBandChanged, if it is set. Reads and writes go through At, which throws for an unknown channel
 * or band. Setters store first and report after, and stay silent when the value is already there.
 * While locked_ is set, SetPosition and MuteClicked also change the other channel; SetMuted and
 * Restore touch one channel only.
 */
#include "settings/band_settings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/exceptions.h"

TBandSettings::Band& TBandSettings::At(TChannel channel, int band) {
  // Casting const away is valid because this overload runs only on a non-const object; the range
  // checks stay in one place.
  return const_cast<Band&>(std::as_const(*this).At(channel, band));
}

const TBandSettings::Band& TBandSettings::At(TChannel channel, int band) const {
  if (channel != chLeft && channel != chRight) {
    throw Exception("Channel " + std::to_string(static_cast<int>(channel)) + " does not exist");
  }
  if (band < 1 || band > BandCount) {
    throw Exception("Band " + std::to_string(band) + " is outside 1.." + std::to_string(BandCount));
  }
  return bands_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(band - 1)];
}

void TBandSettings::Report(TChannel channel, int band) {
  if (OnBandChanged) {
    OnBandChanged(channel, band);
  }
}

int TBandSettings::GetPosition(TChannel channel, int band) const {
  return At(channel, band).position;
}

bool TBandSettings::GetMuted(TChannel channel, int band) const {
  return At(channel, band).muted;
}

void TBandSettings::SetPosition(TChannel channel, int band, int position) {
  position = std::clamp(position, MinPosition, MaxPosition);
  Band& target = At(channel, band);
  if (target.position == position) {
    return;
  }
  // Must be stored before the recursion below, which comes back to this channel and stops on
  // finding the new position.
  target.position = position;
  Report(channel, band);
  // The other channel's own equality check ends the chain after at most one step.
  if (locked_) {
    SetPosition(OtherChannel(channel), band, position);
  }
}

void TBandSettings::MuteClicked(TChannel channel, int band, bool muted) {
  SetMuted(channel, band, muted);
  if (locked_) {
    SetMuted(OtherChannel(channel), band, muted);
  }
}

void TBandSettings::SetMuted(TChannel channel, int band, bool muted) {
  Band& target = At(channel, band);
  if (target.muted == muted) {
    return;
  }
  target.muted = muted;
  Report(channel, band);
}

void TBandSettings::Reset() {
  for (int band = 1; band <= BandCount; ++band) {
    // Both channels are set explicitly so that the result does not depend on locked_; when locked,
    // the second call finds 0 and reports nothing.
    SetPosition(chLeft, band, 0);
    SetPosition(chRight, band, 0);
    SetMuted(chLeft, band, false);
    SetMuted(chRight, band, false);
  }
}

TBandValue TBandSettings::GetValue(TChannel channel, int band) const {
  const Band& source = At(channel, band);
  return {source.position, source.muted};
}

void TBandSettings::Restore(TChannel channel, int band, TBandValue value) {
  Band& target = At(channel, band);
  // Position and mute are replaced together, so a listener gets one report and never sees a
  // half-restored band.
  const Band restored{std::clamp(value.Position, MinPosition, MaxPosition), value.Muted};
  if (target.position == restored.position && target.muted == restored.muted) {
    return;
  }
  target = restored;
  Report(channel, band);
}
