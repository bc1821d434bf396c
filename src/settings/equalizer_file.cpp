#include "settings/equalizer_file.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "runtime/line_reader.h"
#include "runtime/number_text.h"
#include "runtime/safe_file.h"

namespace {

constexpr int kFactorDecimals = 9;

// The notice of interrupted saves names this many copies, and counts the rest, so that its box
// fits on the screen.
constexpr std::size_t kNoticeNames = 5;

// The player reads and writes its file with a point, whatever the user's number settings are.
constexpr char kFileSeparator = '.';

// The player's file holds linear gain factors: 10^(dB/10), and 0 for a muted channel.
double GainFactor(const TBandSettings& settings, TChannel channel, int band) {
  if (settings.GetMuted(channel, band)) {
    return 0.0;
  }
  return std::pow(10.0, settings.GetPosition(channel, band) / 10.0);
}

// 10 * log10(factor) to the nearest whole position, halves away from zero. The logarithm is
// ln(v) / 2.302585093, the constant the player's own files were made with. A factor whose
// logarithm is not finite (negative, or too large for a double) passes the lowest position.
int PositionOfFactor(double factor) {
  const double decibels = 10.0 * (std::log(factor) / 2.302585093);
  if (!std::isfinite(decibels)) {
    return TBandSettings::MinPosition;
  }
  // Finite decibels of a double lie within about +-3300; the clamp only keeps the conversion
  // to int well defined. SetPosition clamps to the slider's range.
  return static_cast<int>(std::round(std::clamp(decibels, -1e6, 1e6)));
}

void ApplyFactor(TBandSettings& settings, TChannel channel, int band, double factor) {
  if (factor == 0.0) {  // also -0
    settings.SetMuted(channel, band, true);
    settings.SetPosition(channel, band, 0);
  } else {
    settings.SetMuted(channel, band, false);
    settings.SetPosition(channel, band, PositionOfFactor(factor));
  }
}

}  // namespace

std::string EqualizerFileText(const TBandSettings& settings) {
  std::string text;
  text.reserve(TBandSettings::BandCount * 27);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    text += FloatToStrFixed(GainFactor(settings, chLeft, band), kFactorDecimals, kFileSeparator);
    text += ' ';
    text += FloatToStrFixed(GainFactor(settings, chRight, band), kFactorDecimals, kFileSeparator);
    text += "\r\n";
  }
  return text;
}

void SaveEqualizerFile(const TBandSettings& settings, const std::string& fileName) {
  SaveFileSafely(fileName, EqualizerFileText(settings));
}

void LoadEqualizerFrom(TBandSettings& settings, TByteSource& source) {
  TLineReader reader(source);
  std::string_view line;
  for (int band = 1; band <= TBandSettings::BandCount;) {
    reader.SkipLinesStartingWith('#');
    if (!reader.ReadLine(line)) {
      break;
    }
    if (!line.empty() && line.front() == '#') {
      continue;  // a comment line that the fast skipping left to ReadLine
    }
    // The left factor ends at the first blank; everything after it, further blanks included,
    // is the right factor. A line without a blank has an empty left factor.
    const std::size_t blank = line.find(' ');
    const std::string_view left =
        blank == std::string_view::npos ? std::string_view() : line.substr(0, blank);
    const std::string_view right = blank == std::string_view::npos ? line : line.substr(blank + 1);
    // Both conversions come first, so that a line that fails changes nothing.
    const double leftFactor = StrToFloat(left, kFileSeparator);
    const double rightFactor = StrToFloat(right, kFileSeparator);
    ApplyFactor(settings, chLeft, band, leftFactor);
    ApplyFactor(settings, chRight, band, rightFactor);
    ++band;
  }
}

void LoadEqualizerFile(TBandSettings& settings, const std::string& fileName) {
  TFileSource source(fileName);
  LoadEqualizerFrom(settings, source);
}

std::string InterruptedSaveNotice(const std::string& fileName) {
  const TLeftSaveCopies copies = LeftSaveCopies(fileName);
  const std::vector<std::string>& names = copies.Names;
  if (names.empty()) {
    // A folder flooded with names that look like copies hides the user's own among them: the
    // look was cut short, and the user hears so rather than nothing.
    return copies.Complete ? std::string()
                           : "Whether an earlier save of '" + fileName +
                                 "' was interrupted is not known.\r\nNo copy of the old content "
                                 "was found (the folder is too large to look through).";
  }
  if (names.size() == 1 && copies.Complete) {
    return "An earlier save of '" + fileName + "' was interrupted.\r\nThe old content is in '" +
           names.front() + "'.";
  }
  std::string text =
      "Earlier saves of '" + fileName + "' were interrupted.\r\nThe old content is in:";
  const std::size_t shown = std::min(names.size(), kNoticeNames);
  for (std::size_t i = 0; i < shown; ++i) {
    text += "\r\n'" + names[i] + "'";
  }
  if (names.size() > shown) {
    text += "\r\nand " + std::to_string(names.size() - shown) + " more";
    text += copies.Complete ? "." : " at least (the folder is too large to look through).";
  } else if (!copies.Complete) {
    text += "\r\nand perhaps more (the folder is too large to look through).";
  }
  return text;
}
