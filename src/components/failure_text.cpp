/*
 * Turns a captured exception into text by rethrowing it and catching it by type; the pointer must
 * not be null.
 */
#include "components/failure_text.h"

#include <cstdio>

#include "runtime/exceptions.h"

std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return e.HasExceptAddr() ? e.Message() + " at " + FormatAddress(e.ExceptAddr()) : e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure";
  }
}

void ReportToConsole(const std::exception_ptr& failure) noexcept {
  try {
    std::fprintf(stderr, "%s\n", FailureText(failure).c_str());
  } catch (...) {
    // Building the text may itself throw; a literal needs no allocation.
    std::fputs("Unknown failure\n", stderr);
  }
}
