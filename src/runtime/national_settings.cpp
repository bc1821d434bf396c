#include "runtime/national_settings.h"

#include <clocale>
#include <string>

#include "runtime/number_text.h"

char NationalDecimalSeparator() {
  // The C library's own lookup of the user's locale. (A separate locale object, newlocale(),
  // would leave the process's locale alone throughout, but the C library loses memory with it
  // whenever LOCPATH is set.)
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && point[0] != '\0' && point[1] == '\0')
      separator = point[0];
  }
  std::setlocale(LC_NUMERIC, previous.c_str());
  return separator;
}

void ReadNationalSettings() {
  SetDecimalSeparator(NationalDecimalSeparator());
}
