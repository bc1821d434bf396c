// The texts of the general error display and of the fatal report, as the user reads them.

#include "runtime/failure_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "support/utf8_check.h"

namespace {

constexpr std::string_view kCriticalTail = " !\r\nTerminate program ?";
constexpr std::string_view kFatalTail = "\r\nProgram is terminated.";

// Runs the callable and hands back what it threw as an exception_ptr, which keeps the exception
// alive after the handler ends. The catch-all also takes types outside std::exception, such as the
// int 42 below. A callable that returns normally gives nullptr.
std::exception_ptr Raised(auto raise) {
  try {
    raise();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

// The address is padded to eight uppercase hex digits, so 0x10C00 becomes $00010C00. A missing
// address shows as eight zeros here, while the fatal report leaves it out.
TEST(CriticalErrorText, ComposedAsTheBoxShowsIt) {
  const struct {
    TFailureInfo failure;
    const char* text;
  } cases[] = {
      {{"'abc' is not a legal floating point value", 0x10C00u},
       "'abc' is not a legal floating point value at $00010C00 !\r\nTerminate program ?"},
      // The empty token of a line that ends early.
      {{IllegalFloatMessage(""), 0xABCDEFu},
       "'' is not a legal floating point value at $00ABCDEF !\r\nTerminate program ?"},
      // A failure from outside the program's family has no address to tell.
      {{"std::bad_alloc", std::nullopt}, "std::bad_alloc at $00000000 !\r\nTerminate program ?"},
      {{"", 0xFFFFFFFFu}, " at $FFFFFFFF !\r\nTerminate program ?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CriticalErrorText(c.failure), c.text);
  }
}

TEST(FatalReportText, ComposedAsTheBoxShowsIt) {
  const struct {
    TFailureInfo failure;
    const char* text;
  } cases[] = {
      {{"'abc' is not a legal floating point value", 0x10C00u},
       "Exception occured: 'abc' is not a legal floating point value at $00010C00\r\n"
       "Program is terminated."},
      // Without a known address there is no " at " either.
      {{"std::bad_alloc", std::nullopt},
       "Exception occured: std::bad_alloc\r\nProgram is terminated."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FatalReportText(c.failure), c.text);
  }
}

// A message too long for the box loses its end, never the address or the question that the
// buttons answer; one that just fits is left whole.
TEST(BoxTexts, LongMessagesAreShortenedToTheBoxAndKeepTheirEnd) {
  // The address has eight digits, so " at $00000001" takes 13 bytes; with the 23-byte tail, the
  // longest message that fits is MaxBoxTextLength - 36.
  const std::size_t criticalFits =
      MaxBoxTextLength - std::string_view(" at $00000001").size() - kCriticalTail.size();
  // The 19-byte opening counts too: with 13 for the address and 24 for the tail, MaxBoxTextLength
  // - 56 is left.
  const std::size_t fatalFits = MaxBoxTextLength - std::string_view("Exception occured: ").size() -
                                std::string_view(" at $00000001").size() - kFatalTail.size();
  const struct {
    const char* name;
    std::string message;
    bool fatal;
    bool shortened;
  } cases[] = {
      {"critical, fits exactly", std::string(criticalFits, 'x'), false, false},
      {"critical, one byte over", std::string(criticalFits + 1, 'x'), false, true},
      {"critical, a 255-byte message", std::string(255, 'x'), false, true},
      {"fatal, fits exactly", std::string(fatalFits, 'x'), true, false},
      {"fatal, a 255-byte message", std::string(255, 'x'), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFailureInfo failure{c.message, 1u};
    const std::string text = c.fatal ? FatalReportText(failure) : CriticalErrorText(failure);
    EXPECT_LE(text.size(), MaxBoxTextLength);
    const std::string tail = c.fatal ? " at $00000001" + std::string(kFatalTail)
                                     : " at $00000001" + std::string(kCriticalTail);
    // An ASSERT, since the substr below cuts off tail.size() bytes on the assumption that they are
    // the tail.
    ASSERT_TRUE(text.ends_with(tail)) << text;
    const std::string shown = text.substr(0, text.size() - tail.size());
    // The messages consist of x's, so dots at the end can come from shortening alone.
    EXPECT_EQ(shown.ends_with("..."), c.shortened) << shown;
    if (!c.shortened) {
      EXPECT_TRUE(shown.ends_with(c.message));
      EXPECT_EQ(text.size(), MaxBoxTextLength);
    }
  }
}

TEST(BoxTexts, ShorteningNeverSplitsACharacter) {
  // Two-byte characters at every possible cut, offset by one ASCII byte or none.
  for (const std::string lead : {"", "a"}) {
    std::string message = lead;
    for (int i = 0; i < 150; ++i)
      message += "\xC3\xA9";  // é
    for (const TFailureInfo& failure : {TFailureInfo{message, 1u}, TFailureInfo{message, {}}}) {
      const std::string critical = CriticalErrorText(failure);
      const std::string fatal = FatalReportText(failure);
      EXPECT_LE(critical.size(), MaxBoxTextLength);
      EXPECT_LE(fatal.size(), MaxBoxTextLength);
      EXPECT_TRUE(IsWholeUtf8(critical)) << critical;
      EXPECT_TRUE(IsWholeUtf8(fatal)) << fatal;
    }
  }
}

TEST(DescribeFailure, MessageAndAddressOfEveryKindOfFailure) {
  const TFailureInfo converted = DescribeFailure(
      Raised([] { throw EConvertError("'x' is not a legal floating point value"); }));
  EXPECT_EQ(converted.Message, "'x' is not a legal floating point value");
  // An ASSERT, because dereferencing an empty optional in the next check would be undefined
  // behaviour.
  ASSERT_TRUE(converted.Address.has_value());
  // The raise site lies in this executable, so the address is a real one.
  EXPECT_NE(*converted.Address, 0u);
  // The address changes from build to build, so its form is matched and not its value.
  EXPECT_TRUE(
      std::regex_search(CriticalErrorText(converted), std::regex(R"( at \$[0-9A-F]{8} !\r\n)")));

  const TFailureInfo foreign = DescribeFailure(Raised([] { throw std::runtime_error("disk"); }));
  EXPECT_EQ(foreign.Message, "disk");
  EXPECT_FALSE(foreign.Address.has_value());

  // An int has no what() to quote, so a fixed text is expected.
  const TFailureInfo unknown = DescribeFailure(Raised([] { throw 42; }));
  EXPECT_EQ(unknown.Message, "Unknown failure");
  EXPECT_FALSE(unknown.Address.has_value());
}
