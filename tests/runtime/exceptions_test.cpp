/*
 * Checks how exceptions keep their text and raise address, and how file error messages are fitted
 * to the same length limit. The limit counts bytes, yet a cut must fall between UTF-8 characters,
 * so a shortened text may end a little below it. FileErrorMessage does its own shortening first,
 * which lets an exception built from its result carry the text unchanged.
 */
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/utf8_check.h"

TEST(Exception, MessageIsCutAt255Characters) {
  const std::string longText(300, 'x');
  const Exception e(longText);
  EXPECT_EQ(e.Message(), std::string(255, 'x'));
  EXPECT_STREQ(e.what(), e.Message().c_str());
}

TEST(Exception, FamilyIsCaughtAsException) {
  try {
    throw EConvertError("'abc' is not a legal floating point value");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a legal floating point value");
  }
}

TEST(Exception, RecordsAnAddressInsideThisExecutable) {
  const EInOutError e("x");
  ASSERT_TRUE(e.HasExceptAddr());
  EXPECT_NE(e.ExceptAddr(), 0u);
}

// The two objects are constructed in separate statements, so each has its own call site to record.
TEST(Exception, RaiseSitesGiveDifferentAddresses) {
  const EConvertError first("a");
  const EConvertError second("b");
  EXPECT_NE(first.ExceptAddr(), second.ExceptAddr());
}

TEST(FormatAddress, DollarAndEightUpperCaseDigits) {
  const struct {
    std::uint32_t address;
    const char* text;
  } cases[] = {{0, "$00000000"},
               {0xABCDEFu, "$00ABCDEF"},
               {0xFFFFFFFFu, "$FFFFFFFF"},
               {0x1234u, "$00001234"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAddress(c.address), c.text);
  }
  // A real address varies with the build, so only its shape is checked: a dollar sign and eight
  // digits.
  EXPECT_TRUE(std::regex_match(FormatAddress(EConvertError("x").ExceptAddr()),
                               std::regex(R"(\$[0-9A-F]{8})")));
}

TEST(FileErrorMessage, KeepsTheReasonWholeAndShortensTheFolderInTheMiddle) {
  const std::string deep = "/home/anna/" + std::string(300, 'd') + "/presets";
  const std::string umlauts = "/home/j\xC3\xBCrgen/" + [] {
    std::string folder;
    for (int i = 0; i < 150; ++i) {
      // Five bytes a round, 750 in all. Only two of every five byte offsets fall between
      // characters, so a cut that ignores them is likely to show.
      folder += "\xC3\xA4\xE2\x82\xAC";  // two- and three-byte characters
    }
    return folder;
  }() + "/eq.dat";
  const struct {
    const char* name;
    std::string path;
    std::string reason;
    std::string start;  // what the message starts with
    std::string end;    // what it ends with
  } cases[] = {
      {"short path, whole", "/home/anna/eq.dat", "Permission denied",
       "Cannot save '/home/anna/eq.dat': Permission denied", ""},
      {"long folder", deep + "/rock.dat", "Permission denied", "Cannot save '/home/anna/ddd",
       "dddd.../rock.dat': Permission denied"},
      {"long folder, other reason", deep + "/rock.dat", "Read-only file system",
       "Cannot save '/home/anna/ddd", "d.../rock.dat': Read-only file system"},
      {"folder of multi-byte characters", umlauts, "No space left on device",
       "Cannot save '/home/j\xC3\xBCrgen/", "/eq.dat': No space left on device"},
      {"file name alone too long: its end stays", "/tmp/" + std::string(250, 'n') + "X.dat",
       "File too large", "Cannot save '/tmp/nnn", "nnnX.dat': File too large"},
      {"no folder at all", std::string(300, 'n') + ".dat", "Permission denied", "Cannot save 'nnn",
       "nnn.dat': Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = FileErrorMessage("save", c.path, c.reason);
    // With position 0, rfind can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(message.rfind(c.start, 0), 0u) << message;
    // The size is compared first because the subtraction would wrap around for a message shorter
    // than the ending. An empty ending always matches; the short path's start already spells out
    // its whole message.
    EXPECT_TRUE(message.size() >= c.end.size() &&
                message.compare(message.size() - c.end.size(), c.end.size(), c.end) == 0)
        << message;
    EXPECT_LE(message.size(), Exception::MaxMessageLength);
    EXPECT_TRUE(IsWholeUtf8(message)) << message;
    if (c.path.size() > 200) {
      EXPECT_NE(message.find("..."), std::string::npos);
      // Up to three bytes may stay unused, since a multi-byte character that does not fit is left
      // out whole.
      EXPECT_GE(message.size(), Exception::MaxMessageLength - 3) << "the room is used";
    }
    // The exception keeps it as it is.
    EXPECT_EQ(EInOutError(message).Message(), message);
  }
}

TEST(Exception, CutNeverSplitsAUtf8Character) {
  std::string text(253, 'x');
  text += "\xE2\x82\xAC";  // a three-byte character across the 255th byte
  // The text has 253 + 3 = 256 bytes, one too many. Keeping 255 would leave two bytes of the last
  // character, so all three go.
  EXPECT_EQ(Exception(text).Message(), std::string(253, 'x'));
}
