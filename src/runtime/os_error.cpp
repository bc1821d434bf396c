#include "runtime/os_error.h"

#include <string.h>

std::string OsErrorText(int errorNumber) {
  if (const char* text = strerrordesc_np(errorNumber)) {
    return text;
  }
  return "Unknown error " + std::to_string(errorNumber);
}
