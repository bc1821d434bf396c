#pragma once

#include <array>
#include <functional>

enum TChannel { chLeft, chRight };

// Both values of one channel and band.
struct TBandValue {
  int Position = 0;
  bool Muted = false;
  bool operator==(const TBandValue&) const = default;
};

// The equalizer's state: a position (-12..+12) and a mute flag for each of the 32 bands of
// both channels, and the lock that couples the two channels of a band. The window only shows
// these values; every change goes through here and is reported back through OnBandChanged.
class TBandSettings {
 public:
  static constexpr int BandCount = 32;
  static constexpr int MinPosition = -12;
  static constexpr int MaxPosition = 12;

  // Raised once for every real change of a position or a mute flag, at the moment of change.
  std::function<void(TChannel, int band)> OnBandChanged;

  int GetPosition(TChannel channel, int band) const;
  bool GetMuted(TChannel channel, int band) const;
  bool GetLocked() const { return locked_; }
  TBandValue GetValue(TChannel channel, int band) const;

  // Clamps to -12..+12; with the lock on, a real change is carried over to the other channel.
  void SetPosition(TChannel channel, int band, int position);
  // The user's click on a mute box: with the lock on, the other channel takes the same flag.
  void MuteClicked(TChannel channel, int band, bool muted);
  // A mute flag set by the program: never couples.
  void SetMuted(TChannel channel, int band, bool muted);
  // Only stores the flag: turning the lock on does not align the channels.
  void SetLocked(bool locked) { locked_ = locked; }
  // Every position to 0 and every mute flag off, band by band; the lock stays as it is.
  void Reset();
  // Puts back a value exactly as it was, for undo and redo: the position is clamped, nothing
  // couples whatever the lock says, and one report follows if either value changed.
  void Restore(TChannel channel, int band, TBandValue value);

 private:
  struct Band {
    int position = 0;
    bool muted = false;
  };

  Band& At(TChannel channel, int band);
  const Band& At(TChannel channel, int band) const;
  void Report(TChannel channel, int band);

  std::array<std::array<Band, BandCount>, 2> bands_{};
  bool locked_ = true;
};

inline TChannel OtherChannel(TChannel channel) {
  return channel == chLeft ? chRight : chLeft;
}
