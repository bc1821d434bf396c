// Saves an equalizer file with every band at +3 dB: the program's save, alone in a process of its
// own, so that a test can kill it at any of its system calls. It asks the system about a name
// that exists nowhere right before the save, which marks in a trace where the save begins.

#include <unistd.h>

#include <cstdio>

#include "runtime/exceptions.h"
#include "settings/equalizer_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: save_helper FILE\n", stderr);
    return 2;
  }
  TBandSettings settings;
  settings.SetLocked(false);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    settings.SetPosition(chLeft, band, 3);
    settings.SetPosition(chRight, band, 3);
  }
  [[maybe_unused]] const int marker = ::access("/larkspur-save-begins", F_OK);
  try {
    SaveEqualizerFile(settings, argv[1]);
  } catch (const EInOutError& error) {
    std::fprintf(stderr, "%s\n", error.Message().c_str());
    return 1;
  }
  return 0;
}
