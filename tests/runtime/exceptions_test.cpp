#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <regex>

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
  EXPECT_TRUE(std::regex_match(FormatAddress(EConvertError("x").ExceptAddr()),
                               std::regex(R"(\$[0-9A-F]{8})")));
}
