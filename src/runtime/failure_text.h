#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

// What the user is told about a failure: its message, and the code address at which it was
// raised where that can be told (only failures of the program's own family carry one).
struct TFailureInfo {
  std::string Message;
  std::optional<std::uint32_t> Address;
};

TFailureInfo DescribeFailure(const std::exception_ptr& failure);

// The boxes take at most this many bytes of text.
inline constexpr std::size_t MaxBoxTextLength = 255;

// The general error display:
//   "<message> at $XXXXXXXX !" CR LF "Terminate program ?"
// An address that cannot be told shows as $00000000.
std::string CriticalErrorText(const TFailureInfo& failure);

// The fatal report:
//   "Exception occured: <message> at $XXXXXXXX" CR LF "Program is terminated."
// without " at ..." when the address is not known.
std::string FatalReportText(const TFailureInfo& failure);

// Both texts stay within MaxBoxTextLength by shortening the message alone, marked with "...",
// so that the address and the question that the buttons answer are always there. A message is
// never cut inside a UTF-8 sequence.

// The message of a failure followed by " at " and its code address where one is known.
std::string FailureText(const std::exception_ptr& failure);

// Writes FailureText to standard error; for failures that nothing else can show, as when a
// form runs without an application object.
void ReportToConsole(const std::exception_ptr& failure) noexcept;
