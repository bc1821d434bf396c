// The decimal separator of the user's locale, read with the process's locale left as it was.

#include "runtime/national_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/locale.h"

TEST(NationalDecimalSeparator, ComesFromTheLocaleTheEnvironmentNames) {
  const GermanLocale german;
  // Without a name the German rows would hold empty strings and still expect a comma, so the test
  // stops here.
  ASSERT_FALSE(german.Name().empty()) << "no German locale, and localedef could not make one";
  const std::string de = german.Name();
  const struct {
    const char* name;
    std::string lcAll, lcNumeric, lang;
    char separator;
  } cases[] = {
      {"nothing set", "", "", "", '.'},
      {"C", "C", "", "", '.'},
      {"German in LC_ALL", de, "", "", ','},
      {"German in LC_NUMERIC", "", de, "C", ','},
      {"German in LANG", "", "", de, ','},
      {"LC_ALL wins over LC_NUMERIC", "C", de, "", '.'},
      {"LC_NUMERIC wins over LANG", "", "C", de, '.'},
      {"a locale that does not exist", "xx_XX.UTF-8", "", "", '.'},
  };
  // Copied into a string, since a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string processLocale = std::setlocale(LC_NUMERIC, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocaleEnvironment environment;
    // POSIX treats an empty variable as unset and looks at LC_ALL, then LC_NUMERIC, then LANG;
    // with "", de, "C" the second decides, giving ','.
    LocaleEnvironment::Set("LC_ALL", c.lcAll);
    LocaleEnvironment::Set("LC_NUMERIC", c.lcNumeric);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(NationalDecimalSeparator(), c.separator);
    // The process's own locale is left as it was.
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), processLocale);
    // Unlike the setlocale query, localeconv also follows a locale set for this thread by
    // uselocale, so one left in place would show here.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  }
}
