/*
 * Checks the conversion between doubles and decimal text in both directions against exact expected
 * results. Refusals are compared as strings, by turning the thrown EConvertError into its message.
 * Formatting and parsing share one decimal separator that stays set for later calls, so the
 * fixture puts it back to '.' after each test; a separator passed as an argument bypasses it. The
 * last test puts the process into a comma locale and expects neither direction to follow it.
 */
#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/exceptions.h"
#include "support/locale.h"
#include "support/thrown.h"

namespace {

// Every test leaves the separator as the program expects it.
class NumberText : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early, so a ',' left set cannot make later tests
  // fail.
  void TearDown() override { SetDecimalSeparator('.'); }
};

// "(accepted)" stands for no exception; it cannot match an expected message, since those begin
// with a quote.
std::string IllegalMessageOf(const std::string& token) {
  return ThrownMessage<EConvertError>([&] { StrToFloat(token); }).value_or("(accepted)");
}

const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Halves go away from zero, for negative values too. 0.0009765625 is exact in binary, so nine
// digits leave a true half after 0.000976562 and the result ends in 3. 0.00048828125 leaves just
// 25 after 0.000488281 and stays. 99.5 carries into a new digit.
TEST_F(NumberText, FormatsFixedPointWithHalvesRoundedUp) {
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0.0, 9, "0.000000000"},
      {1.0, 9, "1.000000000"},
      {15.848931924611133, 9, "15.848931925"},
      {0.063095734448019, 9, "0.063095734"},
      {1e20, 9, "100000000000000000000.000000000"},
      // Exact binary halves, where rounding to even would go down.
      {0.0009765625, 9, "0.000976563"},
      {-0.0009765625, 9, "-0.000976563"},
      {0.125, 2, "0.13"},
      {0.625, 2, "0.63"},
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {9.5, 0, "10"},
      {99.5, 0, "100"},
      {-99.5, 0, "-100"},
      {9.9990234375, 9, "9.999023438"},
      // Just below a half, and a half one place further down: no rounding up.
      {0.00048828125, 9, "0.000488281"},
      {0.12499999999999999, 2, "0.12"},
      // Rounding to zero drops the sign.
      {-1e-12, 9, "0.000000000"},
      {-0.0, 9, "0.000000000"},
      {-0.4, 0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), 9, "NAN"},
      {kInf, 9, "INF"},
      {-kInf, 9, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrFixed(c.value, c.digits), c.text) << c.value << " to " << c.digits;
  }
  // The largest double has 309 digits before the separator; the separator and nine decimals add
  // 10.
  EXPECT_EQ(FloatToStrFixed(1.7976931348623157e308, 9).size(), 309u + 10u);
}

// Range is judged on the whole value, not on the exponent alone: 0.01e311 is 1e309 and overflows,
// while 22 decimals with e330 give a plain 1e308. 2e-324 is under half the smallest subnormal and
// becomes zero; 4.9e-324 rounds to that subnormal.
TEST_F(NumberText, AcceptsTheTokenGrammar) {
  const struct {
    const char* token;
    double value;
  } cases[] = {
      {"0", 0.0},
      {"1", 1.0},
      {"+1", 1.0},
      {"-1", -1.0},
      {"00012", 12.0},
      {"1.", 1.0},
      {".5", 0.5},
      {".", 0.0},
      {"+.", 0.0},
      {"  1.5", 1.5},
      {"   -2.25", -2.25},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      {"25e-2", 0.25},
      {"-.5e1", -5.0},
      {"1.e1", 10.0},
      {"e5", 0.0},  // both digit groups may be empty, so the exponent scales zero
      {"+E-7", 0.0},
      {"0.063095734", 0.063095734},
      {"15.848931925", 15.848931925},
      {"1e0000000000000000000000000000001", 10.0},
      {"0e99999999999999999999", 0.0},
      // Beyond the range of a double: infinity when too large, zero when too small.
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1.7976931348623159e308", kInf},
      {"000000000000000000001e308", 1e308},
      {"0.0000000000000000000001e330", 1e308},
      {"1e99999999999999999999", kInf},
      {"1e-400", 0.0},
      {"2e-324", 0.0},
      {"0.0001e-320", 0.0},
      {"10000000000e-335", 0.0},
      {"0.01e311", kInf},
      {"-0.01e311", -kInf},
      {"0.01e-322", 0.0},
      {"1e-99999999999999999999", 0.0},
      // Subnormals are numbers, not zero.
      {"4.9e-324", 4.9406564584124654e-324},
      {"1e-310", 1e-310},
  };
  for (const auto& c : cases) {
    double value = -42;
    ASSERT_NO_THROW(value = StrToFloat(c.token)) << c.token;
    // An exact comparison, so parsing must give the same double as the compiler's literal. It
    // cannot tell -0.0 from 0.0, hence the signbit checks after the loop.
    EXPECT_EQ(value, c.value) << c.token;
  }
  EXPECT_TRUE(std::signbit(StrToFloat("-.")));
  EXPECT_TRUE(std::signbit(StrToFloat("-0")));
  EXPECT_TRUE(std::signbit(StrToFloat("-1e-400")));
}

// Leading spaces are allowed, but trailing ones, tabs and spaces alone are not. An exponent mark
// needs digits after it, so "e" is refused although "e5" is accepted.
TEST_F(NumberText, RefusesWhatBreaksTheGrammarNamingTheTokenAsGiven) {
  const char* const cases[] = {
      "",     " ",     "   ", "+",   "-",  "  -",  "1 ",  " 1 ",  "1,5",  "1.5.",
      "1..5", "1e",    "1e+", "e",   "E-", "1.5x", "\t1", "1\t",  "0x10", "inf",
      "nan",  "1e5.5", "--1", "+-1", "1+", ". 5",  "1 1", "1e 5", "\x1a", "1\r",
  };
  for (const std::string token : cases) {
    EXPECT_EQ(IllegalMessageOf(token), "'" + token + "' is not a legal floating point value")
        << "token [" << token << "]";
  }
  // A NUL is a character like any other; the message keeps it.
  const std::string withNul("1\0", 2);
  EXPECT_EQ(IllegalMessageOf(withNul), "'" + withNul + "' is not a legal floating point value");
}

TEST_F(NumberText, CutsAnOverlongTokenInTheMessageKeepingItsEnd) {
  const std::string tail = "' is not a legal floating point value";
  // The tail has 37 bytes and the opening quote one, which leaves 217 for the token. One of 218
  // keeps 214 and gets three dots, so the message is again 255 bytes.
  const std::size_t room = 255 - 1 - tail.size();

  const std::string fits(room, 'x');
  EXPECT_EQ(IllegalMessageOf(fits), "'" + fits + tail);
  EXPECT_EQ(IllegalMessageOf(fits).size(), 255u);

  const std::string tooLong(room + 1, 'x');
  const std::string message = IllegalMessageOf(tooLong);
  EXPECT_EQ(message, "'" + std::string(room - 3, 'x') + "..." + tail);
  EXPECT_EQ(message.size(), 255u);
}

TEST_F(NumberText, CutNeverSplitsAUtf8CharacterOfTheToken) {
  const std::string tail = "' is not a legal floating point value";
  for (const std::string character : {"\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5"}) {
    // Shifts of 0 to 3 put the cut at each possible byte of characters two, three and four bytes
    // long.
    for (std::size_t shift = 0; shift < 4; ++shift) {
      std::string token(shift, 'x');
      while (token.size() < 400) {
        token += character;
      }
      const std::string message = IllegalMessageOf(token);
      SCOPED_TRACE(message);
      EXPECT_LE(message.size(), 255u);
      // Backing up to a character boundary gives up at most three bytes. With four-byte characters
      // and shift 3, 211 of the 214 bytes are kept and the message has 252.
      EXPECT_GE(message.size(), 255u - 3);
      ASSERT_EQ(message.front(), '\'');
      EXPECT_EQ(message.substr(message.size() - tail.size() - 3), "..." + tail);
      const std::string kept = message.substr(1, message.size() - tail.size() - 4);
      EXPECT_EQ(token.compare(0, kept.size(), kept), 0);
      // token[kept.size()] is the first byte dropped; a continuation byte, 10xxxxxx, there would
      // mean a split character.
      EXPECT_TRUE(kept.size() == token.size() ||
                  (static_cast<unsigned char>(token[kept.size()]) & 0xC0) != 0x80)
          << "the cut falls between characters";
    }
  }
}

TEST_F(NumberText, UsesTheSeparatorThatIsSet) {
  SetDecimalSeparator(',');
  EXPECT_EQ(GetDecimalSeparator(), ',');
  EXPECT_EQ(FloatToStrFixed(1.5, 9), "1,500000000");
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  // The digits before the separator may be missing: -0.25 times 10 is -2.5.
  EXPECT_EQ(StrToFloat("-,25e1"), -2.5);
  // The set separator replaces the point, it is not an addition to it.
  EXPECT_EQ(IllegalMessageOf("1.5"), "'1.5' is not a legal floating point value");

  // Text whose separator is given does not follow the setting.
  EXPECT_EQ(FloatToStrFixed(1.5, 9, '.'), "1.500000000");
  EXPECT_EQ(StrToFloat("1.5", '.'), 1.5);

  SetDecimalSeparator('.');
  EXPECT_EQ(FloatToStrFixed(1.5, 9), "1.500000000");
  EXPECT_EQ(FloatToStrFixed(1.5, 9, ','), "1,500000000");
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
}

// The GUI toolkit puts the process into the user's locale. Under a German one the C library
// writes and reads commas; the program's number text must not follow it.
TEST_F(NumberText, IgnoresTheProcessLocale) {
  const CommaLocale german;
  if (!german.Active()) {
    GTEST_SKIP() << "no locale with a comma as decimal separator could be set up";
  }
  char cText[16];
  std::snprintf(cText, sizeof cText, "%.1f", 1.5);
  ASSERT_STREQ(cText, "1,5") << "the locale is not in effect, so this test would prove nothing";

  EXPECT_EQ(FloatToStrFixed(15.848931924611133, 9), "15.848931925");
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
  // A parser that followed the locale would accept this comma.
  EXPECT_EQ(IllegalMessageOf("1,5"), "'1,5' is not a legal floating point value");
}
