#include "components/national_settings.h"

#include <langinfo.h>
#include <locale.h>

#include "runtime/number_text.h"

char NationalDecimalSeparator() {
  // A locale object of its own: setlocale() would change the locale of the whole process, which
  // other code (the toolkit's among it) reads.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  freelocale(user);
  return separator;
}

void ReadNationalSettings() {
  SetDecimalSeparator(NationalDecimalSeparator());
}
