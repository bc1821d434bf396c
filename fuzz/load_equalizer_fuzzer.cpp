// Loads arbitrary bytes as an equalizer file. Every load must end normally or with
// EConvertError carrying a well-formed message, and leave every position within -12..+12.
// Each input is loaded twice, once whole and once a few bytes at a time, and both loads must
// agree: that moves every buffer boundary of the line reader through the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/byte_source.h"
#include "runtime/exceptions.h"
#include "settings/equalizer_file.h"

namespace {

struct Outcome {
  std::string state;  // every position and mute flag, in band order
  std::string error;

  bool operator==(const Outcome&) const = default;
};

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz check failed: %s\n", why);
  std::abort();
}

Outcome Load(std::string_view bytes, std::size_t chunk, bool locked) {
  TBandSettings settings;
  settings.SetLocked(locked);
  Outcome outcome;
  TMemorySource source(bytes, chunk);
  try {
    LoadEqualizerFrom(settings, source);
  } catch (const EConvertError& e) {
    outcome.error = e.Message();
    const std::string_view tail = "' is not a legal floating point value";
    const std::string_view message = outcome.error;
    if (message.size() > 255 || message.size() < tail.size() + 1 || message.front() != '\'' ||
        message.substr(message.size() - tail.size()) != tail) {
      Fail("malformed conversion message");
    }
  }
  // Any other exception escapes and ends the run as a finding.
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    for (TChannel channel : {chLeft, chRight}) {
      const int position = settings.GetPosition(channel, band);
      if (position < TBandSettings::MinPosition || position > TBandSettings::MaxPosition) {
        Fail("position out of range");
      }
      outcome.state += std::to_string(position);
      outcome.state += settings.GetMuted(channel, band) ? 'm' : ' ';
    }
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool locked = size % 2 == 0;
  const Outcome whole = Load(bytes, SIZE_MAX, locked);
  const Outcome chunked = Load(bytes, 1 + size % 7, locked);
  if (!(whole == chunked)) {
    Fail("loading in small pieces differs from loading at once");
  }
  return 0;
}
