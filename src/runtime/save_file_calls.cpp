/*
 * Keeps one changeable set of calls and limits for all callers.
 */
#include "runtime/save_file_calls.h"

#include <unistd.h>

TSaveFileCalls& SaveFileCalls() {
  static TSaveFileCalls calls{::write, ::fsync, true, std::chrono::seconds(10),
                              std::chrono::seconds(1)};
  return calls;
}
