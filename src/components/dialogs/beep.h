#pragma once

// A tone of the display's bell: its pitch in hertz and its length in milliseconds.
struct TTone {
  int Frequency = 0;
  int Duration = 0;
  bool operator==(const TTone&) const = default;
};

// Rings the display's bell once with TONE. On X11 the bell is set to the tone for this one ring
// and set back to what it was at once, so that the desktop's own bell stays as the user chose
// it; elsewhere, where the toolkit offers no way to choose a tone, this is the default bell.
void Beep(const TTone& tone);
