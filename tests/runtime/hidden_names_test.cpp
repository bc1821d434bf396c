/*
 * Checks the naming scheme that ties a hidden file to the file it belongs to. HiddenHead yields
 * the fixed start of the name, HiddenNameFor adds fresh random digits and a suffix to it, and
 * IsHiddenName must accept the result for that head and suffix only. The first test runs names
 * around the length limit through this round trip; the second feeds hand-written names to the
 * recogniser.
 */
#include "runtime/hidden_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8_check.h"

namespace {

struct NameCase {
  const char* name;
  std::string fileName;
};

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

}  // namespace

// Every hidden name fits a file name's 255 bytes, is recognised as its own file's and no other
// file's, keeps UTF-8 characters whole where a long name is cut, and only a long name has the
// former form of earlier versions.
TEST(HiddenNames, FitTheirFileAndNoOther) {
  // A hidden name adds 18 bytes: two dots, 12 digits and a four-byte suffix. A 255-byte name kept
  // whole would need 273, hence the shortening. The last case is 85 three-byte characters, also
  // 255 bytes.
  const NameCase cases[] = {
      {"short", "eq.dat"},
      {"200 bytes, still whole", std::string(200, 'a')},
      {"201 bytes, shortened", std::string(201, 'a')},
      {"255 bytes", std::string(255, 'b')},
      {"a character across the cut", Repeated("\xE2\x82\xAC", 85)},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string head = HiddenHead(c.fileName);
    const bool longName = c.fileName.size() > kMaxNameInTemp;
    for (const char* suffix : {kTemporarySuffix, kCopySuffix}) {
      const std::string hidden = HiddenNameFor(c.fileName, suffix);
      EXPECT_LE(hidden.size(), 255u) << hidden;
      EXPECT_EQ(hidden.rfind(head, 0), 0u) << hidden;
      EXPECT_TRUE(IsWholeUtf8(hidden)) << hidden;
      EXPECT_TRUE(IsHiddenName(hidden, head, suffix)) << hidden;
      // The suffixes are compared as pointers, which works because the loop takes its values from
      // these same two constants.
      EXPECT_FALSE(
          IsHiddenName(hidden, head, suffix == kCopySuffix ? kTemporarySuffix : kCopySuffix));
      // For the 200-byte name the added "x" crosses the limit, so a whole name part is tried
      // against a shortened one.
      EXPECT_FALSE(IsHiddenName(hidden, HiddenHead(c.fileName + "x"), suffix))
          << "a longer name's hidden files are not this one's";
      EXPECT_NE(HiddenNameFor(c.fileName, suffix), hidden) << "random digits tell them apart";

      const std::string old = "." + OldNamePart(c.fileName) + ".0123456789ab" + suffix;
      EXPECT_EQ(IsOldHiddenNameOf(old, c.fileName, suffix), longName) << old;
    }
    if (longName) {
      // The 2 stands for the dots on either side of the name part.
      EXPECT_GT(head.size() - 2, kMaxNameInTemp)
          << "no name that is its own name part can equal a shortened one";
    } else {
      EXPECT_EQ(head, "." + c.fileName + ".");
    }
  }
}

TEST(HiddenNames, RecogniseOnlyTwelveLowerCaseHexDigits) {
  const std::string head = HiddenHead("eq.dat");
  // The accepted form; each name below departs from it in one point: upper case, 11 digits, 13
  // digits, a letter past "f", no leading dot.
  EXPECT_TRUE(IsHiddenName(".eq.dat.0123456789ab.bak", head, kCopySuffix));
  EXPECT_FALSE(IsHiddenName(".eq.dat.0123456789AB.bak", head, kCopySuffix));
  EXPECT_FALSE(IsHiddenName(".eq.dat.0123456789a.bak", head, kCopySuffix));
  EXPECT_FALSE(IsHiddenName(".eq.dat.0123456789abc.bak", head, kCopySuffix));
  EXPECT_FALSE(IsHiddenName(".eq.dat.0123456789ag.bak", head, kCopySuffix));
  EXPECT_FALSE(IsHiddenName("eq.dat.0123456789ab.bak", head, kCopySuffix));
}
