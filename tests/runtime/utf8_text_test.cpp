/*
 * Checks that byte cuts inside a UTF-8 character move to its start or its end.
 */
#include "runtime/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Text, CutsNeverSplitACharacter) {
  std::string text(253, 'x');
  text += "\xE2\x82\xAC";  // a three-byte character across the 255th byte
  // The character fills offsets 253 to 255, so 254 lies inside it.
  EXPECT_EQ(Utf8CutAtOrBefore(text, 254), 253u);
  EXPECT_EQ(Utf8CutAtOrBefore(text, 256), 256u);
  EXPECT_EQ(Utf8CutAtOrBefore("\x80\x80\x80\x80\x80", 4), 4u)
      << "bytes that are no UTF-8 are cut as asked";
  EXPECT_EQ(Utf8CutAtOrAfter(text, 254), 256u);
  EXPECT_EQ(Utf8CutAtOrAfter(text, 253), 253u);
  // A limit past the end yields the size, 256.
  EXPECT_EQ(Utf8CutAtOrAfter(text, 1000), text.size());
}
