#include "runtime/failure_text.h"

#include <cstdio>

#include "runtime/exceptions.h"

namespace {

constexpr std::string_view kCutMark = "...";

// The longest start of text that has at most `limit` bytes and ends on a character boundary.
std::string_view Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit)
    return text;
  std::size_t end = limit;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
    --end;
  return text.substr(0, end);
}

// head + message + tail, with the message shortened to fit the box.
std::string Compose(std::string_view head, std::string_view message, std::string_view tail) {
  std::string text(head);
  if (head.size() + message.size() + tail.size() <= MaxBoxTextLength) {
    text += message;
  } else {
    const std::size_t room = MaxBoxTextLength - head.size() - tail.size() - kCutMark.size();
    text += Prefix(message, room);
    text += kCutMark;
  }
  text += tail;
  return text;
}

}  // namespace

TFailureInfo DescribeFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    if (e.HasExceptAddr())
      return {e.Message(), e.ExceptAddr()};
    return {e.Message(), std::nullopt};
  } catch (const std::exception& e) {
    return {e.what(), std::nullopt};
  } catch (...) {
    return {"Unknown failure", std::nullopt};
  }
}

std::string CriticalErrorText(const TFailureInfo& failure) {
  const std::string tail =
      " at " + FormatAddress(failure.Address.value_or(0)) + " !\r\nTerminate program ?";
  return Compose({}, failure.Message, tail);
}

std::string FatalReportText(const TFailureInfo& failure) {
  std::string tail;
  if (failure.Address)
    tail = " at " + FormatAddress(*failure.Address);
  tail += "\r\nProgram is terminated.";
  return Compose("Exception occured: ", failure.Message, tail);
}

std::string FailureText(const std::exception_ptr& failure) {
  const TFailureInfo info = DescribeFailure(failure);
  return info.Address ? info.Message + " at " + FormatAddress(*info.Address) : info.Message;
}

void ReportToConsole(const std::exception_ptr& failure) noexcept {
  try {
    std::fprintf(stderr, "%s\n", FailureText(failure).c_str());
  } catch (...) {
    std::fputs("Unknown failure\n", stderr);
  }
}
