/*
 * Tests the text file that stores the equalizer: one line per band with a left and a right factor,
 * where position p stands for 10^(p/10) and a muted channel for 0. Saving is compared byte by
 * byte, and loading is run on memory sources, real files, sparse files and generated streams. Most
 * load tests start from a state that no expected result shares, so a band that was applied and one
 * that was left alone can be told apart. The later tests bound how much is read from huge inputs,
 * and cover a request to end and the decimal separator.
 */
#include "settings/equalizer_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/end_request.h"
#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "support/locale.h"
#include "support/temp_dir.h"
#include "support/thrown.h"
#include "support/unprivileged.h"

namespace {

// The only texts Save may write for a slider position, -12 to +12.
const char* const kFactorTexts[] = {
    "0.063095734", "0.079432823", "0.100000000",  "0.125892541",  "0.158489319",
    "0.199526231", "0.251188643", "0.316227766",  "0.398107171",  "0.501187234",
    "0.630957344", "0.794328235", "1.000000000",  "1.258925412",  "1.584893192",
    "1.995262315", "2.511886432", "3.162277660",  "3.981071706",  "5.011872336",
    "6.309573445", "7.943282347", "10.000000000", "12.589254118", "15.848931925",
};

// The table starts at -12, hence the shift: -12 is entry 0, 0 is entry 12 (\"1.000000000\") and 12
// is entry 24. There is no range check, so callers must stay within -12 to 12.
std::string FactorText(int position) {
  return kFactorTexts[position + 12];
}

struct BandState {
  int leftPosition;
  bool leftMuted;
  int rightPosition;
  bool rightMuted;
  bool operator==(const BandState&) const = default;
};

// Lets a failed comparison print the band in readable form; kBefore, for instance, shows as {L 5,
// R -5 muted}.
std::ostream& operator<<(std::ostream& out, const BandState& s) {
  return out << "{L " << s.leftPosition << (s.leftMuted ? " muted" : "") << ", R "
             << s.rightPosition << (s.rightMuted ? " muted" : "") << "}";
}

BandState StateOf(const TBandSettings& settings, int band) {
  return {settings.GetPosition(chLeft, band), settings.GetMuted(chLeft, band),
          settings.GetPosition(chRight, band), settings.GetMuted(chRight, band)};
}

// Before each load every band reads left +5, right -5 muted, so that any change shows.
const BandState kBefore{5, false, -5, true};
// What a line \"1 1\" leaves behind. It differs from kBefore on both channels, so one look tells
// whether such a line was applied.
const BandState kFlat{0, false, 0, false};

// The lock has to be off while the bands are filled, or setting right to -5 would pull left down
// from 5. The wanted lock state is set last, which is harmless because turning the lock on aligns
// nothing.
TBandSettings SettingsBeforeLoad(bool locked) {
  TBandSettings settings;
  settings.SetLocked(false);
  for (int band = 1; band <= 32; ++band) {
    settings.SetPosition(chLeft, band, kBefore.leftPosition);
    settings.SetPosition(chRight, band, kBefore.rightPosition);
    settings.SetMuted(chRight, band, true);
  }
  settings.SetLocked(locked);
  return settings;
}

// Gives nullopt when the load goes through and the message of the EConvertError when it does not,
// so one comparison checks both outcomes.
std::optional<std::string> LoadBytes(TBandSettings& settings, const std::string& bytes) {
  TMemorySource source(bytes);
  return ThrownMessage<EConvertError>([&] { LoadEqualizerFrom(settings, source); });
}

// The token is put in whole. Where a long token is shortened in the message, the caller has to
// pass the shortened text or build the message itself.
std::string Illegal(const std::string& token) {
  return "'" + token + "' is not a legal floating point value";
}

// Every line gets the ending, the last one too. A text whose last line has none must be put
// together by hand.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const auto& line : lines) {
    text += line + end;
  }
  return text;
}

std::vector<std::string> BandLines(int count, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

// The count includes the entries \".\" and \"..\" and the descriptor that opendir itself holds.
// These are the same on each call, so compare two counts and don't read one as a number of open
// files.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) {
      ++count;
    }
    ::closedir(dir);
  }
  return count;
}

// `head`, then `fill` up to `size` bytes in all, made up while it is read: a file of gigabytes
// that costs no memory. Counts the bytes handed out.
class TMadeUpSource : public TByteSource {
 public:
  // The size covers the head as well: a head of 5 bytes and a size of 8 GiB give 8 GiB in all, not
  // 5 bytes more.
  TMadeUpSource(std::string head, char fill, std::uint64_t size)
      : head_(std::move(head)), fill_(fill), size_(size) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // The minimum is taken in 64 bits, before narrowing to size_t, so a remainder of several GiB
    // cannot be cut off first. Once read_ reaches size_ the count is 0, which tells the reader
    // that the source has ended.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - read_));
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t at = read_ + i;
      // The offset counts from the start of the whole stream, so the head comes out right even
      // when a small buffer splits it over several reads.
      buffer[i] = at < head_.size() ? head_[static_cast<std::size_t>(at)] : fill_;
    }
    read_ += count;
    return count;
  }
  std::uint64_t BytesRead() const { return read_; }

 private:
  std::string head_;
  char fill_;
  std::uint64_t size_;
  std::uint64_t read_ = 0;
};

// The shift is done on a 64-bit value because multiples such as 8 * kGiB, which is 2^33, do not
// fit into 32 bits.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

class EqualizerFile : public ::testing::Test {
 protected:
  // The separator outlives a single test, and one test below sets it to a comma. Setting the point
  // both before and after keeps that from reaching other tests, even when an assertion ends the
  // test early.
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

}  // namespace

TEST_F(EqualizerFile, SaveWritesTheFactorTextOfEveryPosition) {
  for (int position = -12; position <= 12; ++position) {
    TBandSettings settings;
    settings.SetLocked(false);
    settings.SetPosition(chLeft, 7, position);
    settings.SetPosition(chRight, 7, position);
    settings.SetMuted(chRight, 7, true);  // muted: 0 whatever the position
    // Band 7 is the one that was set: 6 flat lines before it, its own line and 25 after it make
    // 32.
    EXPECT_EQ(EqualizerFileText(settings), Lines(BandLines(6, "1.000000000 1.000000000")) +
                                               FactorText(position) + " 0.000000000\r\n" +
                                               Lines(BandLines(25, "1.000000000 1.000000000")))
        << "position " << position;
  }
  // The texts stand for their positions: 10 log10 of each lies within 1e-7 of it.
  for (int position = -12; position <= 12; ++position) {
    EXPECT_NEAR(10 * std::log10(StrToFloat(FactorText(position))), position, 1e-7);
  }
}

TEST_F(EqualizerFile, SaveWritesExactly32CrLfLinesInBandOrder) {
  TBandSettings settings;
  settings.SetLocked(false);
  std::vector<std::string> expected;
  for (int band = 1; band <= 32; ++band) {
    // Bands 1 to 24 give -11 to 12 and band 25 gives -12, so all 25 positions occur. Right is the
    // mirror image, which would expose swapped columns.
    const int left = band % 25 - 12;
    const int right = 12 - band % 25;
    settings.SetPosition(chLeft, band, left);
    settings.SetPosition(chRight, band, right);
    expected.push_back(FactorText(left) + " " + FactorText(right));
  }
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  SaveEqualizerFile(settings, path);
  EXPECT_EQ(ReadBytes(path), Lines(expected));
}

TEST_F(EqualizerFile, SaveThenLoadGivesBackEveryBandWithTheLockOff) {
  TBandSettings saved;
  saved.SetLocked(false);
  for (int band = 1; band <= 32; ++band) {
    // Neither 7 nor 11 shares a factor with 25, so the first 25 bands run through every position
    // on each channel, in a different order. Band 1 gets -5 on the left and -1 on the right.
    saved.SetPosition(chLeft, band, (band * 7) % 25 - 12);
    saved.SetPosition(chRight, band, (band * 11) % 25 - 12);
    saved.SetMuted(chLeft, band, band % 3 == 0);
    saved.SetMuted(chRight, band, band % 4 == 0);
  }
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  SaveEqualizerFile(saved, path);

  // Loading into a filled object makes a skipped band show up as 5 and -5 muted. The lock must be
  // off, or each right position would overwrite the left one.
  TBandSettings loaded = SettingsBeforeLoad(false);
  LoadEqualizerFile(loaded, path);
  for (int band = 1; band <= 32; ++band) {
    BandState expected = StateOf(saved, band);
    // A muted channel comes back at position 0: its position never reached the file.
    if (expected.leftMuted) {
      expected.leftPosition = 0;
    }
    if (expected.rightMuted) {
      expected.rightPosition = 0;
    }
    EXPECT_EQ(StateOf(loaded, band), expected) << "band " << band;
  }
}

// The GUI toolkit sets the C locale from the user's environment; under a German one the C
// library would write "1,000000000".
TEST_F(EqualizerFile, SaveWritesPointsUnderACommaLocale) {
  const CommaLocale german;
  if (!german.Active()) {
    GTEST_SKIP() << "no locale with a comma as decimal separator could be set up";
  }
  TBandSettings settings;
  settings.SetPosition(chLeft, 1, 12);
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  SaveEqualizerFile(settings, path);
  EXPECT_EQ(ReadBytes(path),
            "15.848931925 15.848931925\r\n" + Lines(BandLines(31, "1.000000000 1.000000000")));

  // Read back while the comma locale is still in force, so parsing must not depend on the C locale
  // either.
  TBandSettings loaded = SettingsBeforeLoad(false);
  LoadEqualizerFile(loaded, path);
  EXPECT_EQ(StateOf(loaded, 1), (BandState{12, false, 12, false}));
}

TEST_F(EqualizerFile, LoadAppliesBandLines) {
  // Used in several cases: left becomes 12 unmuted, while the zero on the right mutes that channel
  // and puts it at position 0.
  const std::string twelveOnLeft = "15.848931925 0.000000000";
  // A factor v goes to the position nearest 10 * log10(v), held within -12 to 12: 100 would be 20
  // and becomes 12, 0.01 would be -20 and becomes -12. A factor of zero mutes at position 0, while
  // a negative one gives -12 unmuted.
  const struct {
    const char* name;
    std::string bytes;
    // With the lock on the order of the steps shows. For \"100 0.01\" the left value first brings
    // both channels to 12, then the right value brings both to -12. Mute flags are not coupled, so
    // \"0\" beside the factor of 3 leaves left muted at 3.
    bool locked;
    std::map<int, BandState> changed;  // every other band must read kBefore
  } cases[] = {
      {"empty file", "", false, {}},
      {"comment lines only", Lines({"#", "# 1 1", "#x"}), false, {}},
      {"one band line", Lines({twelveOnLeft}), false, {{1, {12, false, 0, true}}}},
      {"comments do not count as bands",
       Lines({"# head", "1 1", "#", "# between", twelveOnLeft, "# tail"}),
       false,
       {{1, {0, false, 0, false}}, {2, {12, false, 0, true}}}},
      {"LF only",
       Lines({"1 1", twelveOnLeft}, "\n"),
       false,
       {{1, {0, false, 0, false}}, {2, {12, false, 0, true}}}},
      {"CR only",
       Lines({"1 1", twelveOnLeft}, "\r"),
       false,
       {{1, {0, false, 0, false}}, {2, {12, false, 0, true}}}},
      {"last line without line end",
       "1 1\r\n" + twelveOnLeft,
       false,
       {{1, {0, false, 0, false}}, {2, {12, false, 0, true}}}},
      {"Ctrl-Z after the last line end", "1 1\r\n\x1a", false, {{1, {0, false, 0, false}}}},
      {"0 0 mutes at position 0", Lines({"0 0"}), false, {{1, {0, true, 0, true}}}},
      {"-0 0.0 mutes at position 0", Lines({"-0 0.0"}), false, {{1, {0, true, 0, true}}}},
      {"1 1 unmutes at position 0", Lines({"1 1"}), false, {{1, {0, false, 0, false}}}},
      {"two blanks: the right token starts with a blank",
       Lines({"1  1"}),
       false,
       {{1, {0, false, 0, false}}}},
      {"positions clamp", Lines({"100 0.01"}), false, {{1, {12, false, -12, false}}}},
      {"locked: the right position wins",
       Lines({"100 0.01"}),
       true,
       {{1, {-12, false, -12, false}}}},
      {"locked: positions already in place stay apart",
       Lines({FactorText(5) + " " + FactorText(-5)}),
       true,
       {{1, {5, false, -5, false}}}},
      {"locked: each channel keeps its own mute flag",
       Lines({"0 " + FactorText(3)}),
       true,
       {{1, {3, true, 3, false}}}},
      {"negative factor", Lines({"-1 -0.5"}), false, {{1, {-12, false, -12, false}}}},
      {"factor too large for a double", Lines({"1e999 1"}), false, {{1, {-12, false, 0, false}}}},
      {"factor too small for a double is zero",
       Lines({"1 1e-999"}),
       false,
       {{1, {0, false, 0, true}}}},
      {"subnormal factor is no zero", Lines({"1 1e-310"}), false, {{1, {0, false, -12, false}}}},
      // 0.49 and 0.53, -0.51 and -0.46: to the nearest position, on both sides of zero.
      // 10 * ln(v) / 2.302585093 of this factor is exactly 2.5: halves go away from zero.
      {"exact half", Lines({"1.7782794100415698 1"}), false, {{1, {3, false, 0, false}}}},
      {"nearest position",
       Lines({"1.12 1.13", "0.89 0.9"}),
       false,
       {{1, {0, false, 1, false}}, {2, {-1, false, 0, false}}}},
      {"only the first 255 characters count",
       Lines({"1 1." + std::string(251, '0') + "junk"}),
       false,
       {{1, {0, false, 0, false}}}},
      {"lines after the 32nd band line are not read",
       Lines(BandLines(32, "1 1")) + Lines({"not a number", "x y"}), false,
       [] {
         // All 32 bands become flat. The two lines that follow in the text would raise an error if
         // they were converted, so a load without a message proves that reading ended at band 32.
         std::map<int, BandState> all;
         for (int band = 1; band <= 32; ++band) {
           all[band] = {0, false, 0, false};
         }
         return all;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBandSettings settings = SettingsBeforeLoad(c.locked);
    EXPECT_EQ(LoadBytes(settings, c.bytes), std::nullopt);
    for (int band = 1; band <= 32; ++band) {
      const auto changed = c.changed.find(band);
      // Bands without a line in the file must keep their old values; a short file does not reset
      // the rest.
      EXPECT_EQ(StateOf(settings, band), changed == c.changed.end() ? kBefore : changed->second)
          << "band " << band;
    }
    EXPECT_EQ(settings.GetLocked(), c.locked);
  }
}

TEST_F(EqualizerFile, LoadStopsAtTheFirstBadTokenKeepingEarlierBands) {
  // The line is cut to 255 characters, which leaves 253 of these after \"1 \". The message shows
  // 214 of them and \"...\", which makes the whole message exactly 255 characters long.
  const std::string long300(300, 'x');
  const struct {
    const char* name;
    std::string bytes;
    // A line is split at its first blank, and everything after that belongs to the right token:
    // \"1 1 \" fails on \"1 \". With no blank at all, as in \"1\\t1\", the left token is empty and
    // so is the name in the message.
    std::string message;
    // Both tokens are converted before either is applied. In \"1 b\" the left number is good, yet
    // the left channel of that band keeps its old value too.
    int bandsApplied;  // bands 1.. this one read 0 dB unmuted afterwards, the rest kBefore
  } cases[] = {
      {"third band line", Lines({"1 1", "# c", "1 1", "x 3", "1 1"}), Illegal("x"), 2},
      {"left token is named first", Lines({"a b"}), Illegal("a"), 0},
      {"right token", Lines({"1 1", "1 b"}), Illegal("b"), 1},
      {"comma", Lines({"1,5 1,5"}), Illegal("1,5"), 0},
      {"blank after the right number", Lines({"1 1 "}), Illegal("1 "), 0},
      {"blank after the right number with two blanks", Lines({"1  1 "}), Illegal(" 1 "), 0},
      {"TAB instead of the blank", Lines({"1\t1"}), Illegal(""), 0},
      {"empty line", Lines({"1 1", ""}), Illegal(""), 1},
      {"line that starts with a blank", Lines({" 1 1"}), Illegal(""), 0},
      {"blanks before a #", Lines({"  # comment"}), Illegal(""), 0},
      {"file that begins with Ctrl-Z", "\x1a" + Lines({"1 1"}), Illegal(""), 0},
      {"LF CR gives an empty line", "1 1\n\r1 1\r\n", Illegal(""), 1},
      {"token cut at 255 characters", Lines({"1 " + long300}),
       "'" + std::string(214, 'x') + "...' is not a legal floating point value", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBandSettings settings = SettingsBeforeLoad(false);
    EXPECT_EQ(LoadBytes(settings, c.bytes), c.message);
    for (int band = 1; band <= 32; ++band) {
      const BandState expected = band <= c.bandsApplied ? kFlat : kBefore;
      EXPECT_EQ(StateOf(settings, band), expected) << "band " << band;
    }
  }
}

// With the lock on, the reader's four steps show in the reports: left mute, left position
// (nothing to do at 0), right mute (already off), right position, carried over to the left.
TEST_F(EqualizerFile, LoadAppliesLeftMuteLeftPositionRightMuteRightPosition) {
  TBandSettings settings;
  std::vector<std::pair<TChannel, int>> reports;
  std::vector<BandState> seen;
  // The callback reads the band while the change is under way. The second report therefore shows
  // right already at 1 and left still at 0, and the third shows both at 1.
  settings.OnBandChanged = [&](TChannel channel, int band) {
    reports.emplace_back(channel, band);
    seen.push_back(StateOf(settings, band));
  };
  EXPECT_EQ(LoadBytes(settings, Lines({"0 " + FactorText(1)})), std::nullopt);
  EXPECT_EQ(reports,
            (std::vector<std::pair<TChannel, int>>{{chLeft, 1}, {chRight, 1}, {chLeft, 1}}));
  EXPECT_EQ(seen, (std::vector<BandState>{
                      {0, true, 0, false}, {0, true, 1, false}, {1, true, 1, false}}));
}

TEST_F(EqualizerFile, LoadOfAFileThatCannotBeOpenedChangesNothing) {
  const TempDir dir;
  // Linux lets a directory be opened for reading, so the loader cannot count on open() alone to
  // turn this one down.
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("missing.dat"), "No such file or directory"},
      {dir.File("folder"), "Is a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    TBandSettings settings = SettingsBeforeLoad(false);
    EXPECT_THROW_MSG(LoadEqualizerFile(settings, c.path), EInOutError,
                     "Cannot open '" + c.path + "': " + c.reason);
    for (int band = 1; band <= 32; ++band) {
      EXPECT_EQ(StateOf(settings, band), kBefore) << c.path << " band " << band;
    }
  }
}

TEST_F(EqualizerFile, LoadReadsAReadOnlyFile) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, Lines({"0 1"}));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  TBandSettings settings = SettingsBeforeLoad(false);
  {
    // Root is not held back by permission bits, so mode 0444 means something only to an ordinary
    // user. A load that asked for write access would fail here.
    const Unprivileged asNobody;
    LoadEqualizerFile(settings, path);
  }
  EXPECT_EQ(StateOf(settings, 1), (BandState{0, true, 0, false}));
}

TEST_F(EqualizerFile, LoadClosesTheFileAlsoWhenItFails) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  // The first line is good, so the error comes up in the middle of the load, with the file open.
  WriteBytes(path, Lines({"1 1", "bad 1"}));
  const int before = OpenDescriptors();
  TBandSettings settings;
  EXPECT_THROW(LoadEqualizerFile(settings, path), EConvertError);
  EXPECT_EQ(OpenDescriptors(), before);
}

// A band line whose first 255 characters do not convert fails without reading the rest of the
// line, however long it is. Only a line that converts has its overlong rest skipped.
TEST_F(EqualizerFile, LoadFailsAtOnceOnAnOverlongLineThatCannotConvert) {
  const std::string nul(1, '\0');
  const struct {
    const char* name;
    std::string head;
    char fill;
    std::uint64_t size;
    std::string message;
    int bandsApplied;
    // An upper bound, not an exact figure: it leaves room for a read buffer but is tiny beside 8
    // GiB, so a reader that looks for the end of the line first fails the test.
    std::uint64_t mostBytesRead;
  } cases[] = {
      {"8 GiB of NULs", "", '\0', 8 * kGiB, Illegal(""), 0, 128 * 1024},
      {"a good line, then a line of 8 GiB", "1 1\r\n", 'x', 8 * kGiB, Illegal(""), 1, 128 * 1024},
      {"a number, then 8 GiB of NULs", "1 1", '\0', 8 * kGiB,
       Illegal("1" + std::string(214 - 1, '\0') + "..."), 0, 128 * 1024},
      {"a line of 8 GiB of blanks", "1 ", ' ', 8 * kGiB, Illegal(std::string(214, ' ') + "..."), 0,
       128 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBandSettings settings = SettingsBeforeLoad(false);
    TMadeUpSource source(c.head, c.fill, c.size);
    EXPECT_THROW_MSG(LoadEqualizerFrom(settings, source), EConvertError, c.message);
    EXPECT_LE(source.BytesRead(), c.mostBytesRead);
    for (int band = 1; band <= 32; ++band) {
      EXPECT_EQ(StateOf(settings, band), band <= c.bandsApplied ? kFlat : kBefore) << band;
    }
  }

  // A line whose kept text converts: its rest, 16 MiB of zeros, is passed over to the next line.
  const std::uint64_t restLength = 16u << 20;
  // Four characters and 251 zeros are exactly the 255 that are kept. The zeros that follow belong
  // to the same line but not to the number.
  std::string converts = "1 1." + std::string(251, '0');
  TMadeUpSource longGood(converts, '0', converts.size() + restLength);
  std::string next = "\r\nx 1\r\n";
  // Plays two sources one after the other. It refers to the first and does not copy it, so that
  // longGood can be asked afterwards how many bytes were taken.
  struct Joined : TByteSource {
    TMadeUpSource& first;
    TMemorySource second;
    Joined(TMadeUpSource& a, const std::string& b) : first(a), second(b) {}
    std::size_t Read(char* buffer, std::size_t size) override {
      const std::size_t count = first.Read(buffer, size);
      // A count of 0 means the first source is used up. Asking it again on later calls is fine,
      // because it goes on answering 0.
      return count > 0 ? count : second.Read(buffer, size);
    }
  } source(longGood, next);
  TBandSettings settings = SettingsBeforeLoad(false);
  EXPECT_THROW_MSG(LoadEqualizerFrom(settings, source), EConvertError, Illegal("x"));
  // A line that converts is read to its end, in contrast to the failing lines above. The error
  // then comes from \"x 1\", which is band 2, so band 1 is already flat.
  EXPECT_EQ(longGood.BytesRead(), converts.size() + restLength);
  EXPECT_EQ(StateOf(settings, 1), kFlat);
  EXPECT_EQ(StateOf(settings, 2), kBefore);
}

// The same through a real file: a sparse file of 8 GiB of NULs. (A file of the kernel whose one
// line is gigabytes long, /proc/self/pagemap, is not even opened.)
TEST_F(EqualizerFile, LoadOfAHugeFileOfNulsFailsWithoutReadingIt) {
  const TempDir dir;
  const std::string sparse = dir.File("sparse.dat");
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Growing the file with ftruncate writes no data; the new range is a hole that reads as NULs and
  // takes up next to no disk space.
  const bool made = ::ftruncate(fd, static_cast<off_t>(8 * kGiB)) == 0;
  ::close(fd);
  if (made) {
    TBandSettings settings = SettingsBeforeLoad(false);
    EXPECT_THROW(LoadEqualizerFile(settings, sparse), EConvertError);
    EXPECT_EQ(StateOf(settings, 1), kBefore);
  } else {
    std::printf("this file system cannot hold a sparse 8 GiB file; case passed over\n");
  }
  const std::string pagemap = "/proc/self/pagemap";
  if (::access(pagemap.c_str(), F_OK) == 0) {
    TBandSettings settings = SettingsBeforeLoad(false);
    EXPECT_THROW_MSG(LoadEqualizerFile(settings, pagemap), EInOutError,
                     "Cannot open '" + pagemap + "': A kernel interface file, not a stored file");
    EXPECT_EQ(StateOf(settings, 1), kBefore);
  }
}

// A hole holds NULs only, never a line end: where the reader skips to the end of a line (a
// comment line, the rest of a cut line), it passes holes without reading them. Were they read,
// the largest of these files would take most of an hour.
TEST_F(EqualizerFile, LoadPassesTheHolesOfSparseFilesWhereItSkipsToTheLineEnd) {
  const std::uint64_t kTiB = std::uint64_t{1} << 40;
  // Its 255 characters fill the kept part of the line, so the hole behind them is purely the rest
  // to be skipped.
  const std::string cutLine = "1 1." + std::string(251, '0');  // 255 characters that convert
  const struct {
    const char* name;
    std::string head;      // at the start of the file
    std::uint64_t tailAt;  // where `tail` stands, after a hole; 0: the file is as large as
                           // the file system allows, and ends in the hole
    std::string tail;
    // The message expected from a bad line, or nullopt where the load has to succeed.
    std::optional<std::string> failure;
    std::vector<std::pair<int, BandState>> bands;  // all others stay as before
  } cases[] = {
      {"'#' and a hole to the largest size", "#", 0, "", std::nullopt, {}},
      {"a comment line, a hole of 1 TiB, band lines",
       "# preset",
       kTiB,
       "\r\n1.258925412 1.258925412\r\n0 0\r\n",
       std::nullopt,
       {{1, {1, false, 1, false}}, {2, {0, true, 0, true}}}},
      {"a band line cut at 255 characters whose rest is a hole of 1 TiB",
       cutLine,
       kTiB,
       "\n0 0\n",
       std::nullopt,
       {{1, kFlat}, {2, {0, true, 0, true}}}},
      {"a band line, then a comment line with a hole of 1 TiB, then a bad line",
       "1 1\r\n#",
       kTiB,
       "\rx 1\r",
       Illegal("x"),
       {{1, kFlat}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("sparse.dat");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, c.head.data(), c.head.size()), static_cast<ssize_t>(c.head.size()));
    bool made = false;
    if (c.tailAt == 0) {
      // 16 TiB, or one block less where that is the file system's limit (ext4).
      for (const std::uint64_t size : {16 * kTiB, 16 * kTiB - 64 * 1024}) {
        // Once one size has worked, the || keeps ftruncate from being called again, so the smaller
        // size is tried only after the larger one was refused.
        made = made || ::ftruncate(fd, static_cast<off_t>(size)) == 0;
      }
    } else {
      // Writing at 1 TiB in a file of a few bytes leaves a hole in between. Each tail begins with
      // a line end, which closes the line the head started; the hole counts as part of that line.
      made = ::pwrite(fd, c.tail.data(), c.tail.size(), static_cast<off_t>(c.tailAt)) ==
             static_cast<ssize_t>(c.tail.size());
    }
    ::close(fd);
    if (!made) {
      std::printf("this file system cannot hold the sparse file; case passed over\n");
      continue;
    }
    TBandSettings settings = SettingsBeforeLoad(false);
    std::optional<std::string> failure =
        ThrownMessage<EConvertError>([&] { LoadEqualizerFile(settings, path); });
    EXPECT_EQ(failure, c.failure);
    for (int band = 1; band <= 32; ++band) {
      BandState expected = kBefore;
      for (const auto& [number, state] : c.bands) {
        if (number == band) {
          expected = state;
        }
      }
      EXPECT_EQ(StateOf(settings, band), expected) << band;
    }
  }
}

// A request to end the program (SIGTERM, SIGHUP, SIGINT) stops a load at its next read, however
// long the file; the request is for good, so the case runs in a process of its own.
TEST_F(EqualizerFile, LoadStopsOnceTheProgramIsAskedToEnd) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  // Each of these lines would mute its band at 0, so even one applied line is visible in band 1.
  WriteBytes(path, Lines(BandLines(32, "0 0")));
  const pid_t child = ::fork();
  // The child has to end through _exit and must not return into the test runner. _exit runs no
  // destructors, so the temporary directory is left for the parent to remove.
  if (child == 0) {
    TBandSettings settings = SettingsBeforeLoad(false);
    RequestEnd();
    // Stays 1 when the load returns normally and also when it throws something other than
    // EEndRequested, because the last handler leaves it alone.
    int code = 1;
    try {
      LoadEqualizerFile(settings, path);
    } catch (const EEndRequested&) {
      code = StateOf(settings, 1) == kBefore ? 0 : 2;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is looked
  // at.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the load ran on; 2: it changed bands";
}

// The file is the player's: its numbers have a point, whatever separator the program's number
// text uses elsewhere.
TEST_F(EqualizerFile, FileTextHasAPointWhateverTheSeparatorSetting) {
  SetDecimalSeparator(',');
  TBandSettings settings;
  settings.SetPosition(chLeft, 1, 12);
  EXPECT_EQ(EqualizerFileText(settings),
            "15.848931925 15.848931925\r\n" + Lines(BandLines(31, "1.000000000 1.000000000")));
  TBandSettings loaded = SettingsBeforeLoad(false);
  // 0.1 is position -10. With the comma set as separator, a reader that followed the setting would
  // refuse both numbers on this line.
  EXPECT_EQ(LoadBytes(loaded, Lines({"15.848931925 0.1"})), std::nullopt);
  EXPECT_EQ(StateOf(loaded, 1), (BandState{12, false, -10, false}));
  // The reverse also holds: a comma is refused in the file even while it is the program's own
  // separator.
  EXPECT_EQ(LoadBytes(loaded, Lines({"1,5 1"})), Illegal("1,5"));
}
