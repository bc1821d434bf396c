#include "runtime/os_error.h"

#include <string.h>

std::string OsErrorText(int errorNumber) {
  if (const char* text = strerrordesc_np(errorNumber)) {
    return text;
  }
  // Built in two steps: GCC 12 warns (-Wrestrict) about literal + temporary in optimised builds.
  std::string text = "Unknown error ";
  text += std::to_string(errorNumber);
  return text;
}
