// The program's save or load, alone in a process of its own, so that a test can kill it at any
// of its system calls, hold it at one, or run two at once on one file:
//   save_helper FILE [POSITION]   saves every band at POSITION dB (default +3)
//   save_helper --load FILE       loads FILE and prints band 1's left position, or the message
// --named-temporaries first acts as a file system without unnamed temporary files.
// It asks the system about a name that exists nowhere right before the save or load, which marks
// in a trace where it begins.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/exceptions.h"
#include "runtime/safe_file.h"
#include "settings/equalizer_file.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--named-temporaries") {
    SaveFileCalls().UnnamedTemporaries = false;
    --argc;
    ++argv;
  }
  const bool load = argc == 3 && std::string(argv[1]) == "--load";
  if (argc < 2 || argc > 3) {
    std::fputs("usage: save_helper [--named-temporaries] FILE [POSITION] | --load FILE\n", stderr);
    return 2;
  }
  TBandSettings settings;
  settings.SetLocked(false);
  if (load) {
    [[maybe_unused]] const int marker = ::access("/larkspur-load-begins", F_OK);
    try {
      LoadEqualizerFile(settings, argv[2]);
    } catch (const Exception& error) {
      std::printf("%s\n", error.Message().c_str());
      return 1;
    }
    std::printf("band 1: %d\n", settings.GetPosition(chLeft, 1));
    return 0;
  }
  const int position = argc == 3 ? std::atoi(argv[2]) : 3;
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    settings.SetPosition(chLeft, band, position);
    settings.SetPosition(chRight, band, position);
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
