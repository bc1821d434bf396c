#include "runtime/exceptions.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>

#include "runtime/utf8_text.h"

namespace {

constexpr std::string_view kCutMark = "...";

std::string Truncated(const std::string& message) {
  return message.size() <= Exception::MaxMessageLength
             ? message
             : message.substr(0, Utf8CutAtOrBefore(message, Exception::MaxMessageLength));
}

}  // namespace

std::string FileErrorMessage(std::string_view what, std::string_view fileName,
                             std::string_view reason) {
  std::string message = "Cannot ";
  message += what;
  message += " '";
  const std::size_t fixed = message.size() + 3 + reason.size();
  const std::size_t room =
      fixed < Exception::MaxMessageLength ? Exception::MaxMessageLength - fixed : 0;
  if (fileName.size() <= room) {
    message += fileName;
  } else if (room <= kCutMark.size()) {
    message += kCutMark;
  } else {
    const std::size_t kept = room - kCutMark.size();
    // The file name with its slash, or most of the room where the name alone is longer: a
    // quarter stays for the start of the path, which says where the file is.
    const std::size_t slash = fileName.rfind('/');
    const std::size_t nameLength =
        slash == std::string_view::npos ? fileName.size() : fileName.size() - slash;
    const std::size_t tailLength = std::min(nameLength, kept - kept / 4);
    const std::size_t head = Utf8CutAtOrBefore(fileName, kept - tailLength);
    const std::size_t tail = Utf8CutAtOrAfter(fileName, fileName.size() - tailLength);
    message += fileName.substr(0, head);
    message += kCutMark;
    message += fileName.substr(tail);
  }
  message += "': ";
  message += reason;
  return message;
}

bool CodeOffsetOf(const void* address, std::uint32_t& offset) noexcept {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
    return false;
  }
  // The return address points just behind the call; step back one byte so that it lies
  // inside the raising instruction and addr2line names the raising line.
  const auto raw = reinterpret_cast<std::uintptr_t>(address) - 1;
  const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  offset = static_cast<std::uint32_t>(raw - base);
  return true;
}

std::string FormatAddress(std::uint32_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, 9> text{'$'};
  for (int i = 8; i >= 1; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[address & 0xFu];
    address >>= 4;
  }
  return std::string(text.data(), text.size());
}

__attribute__((noinline)) Exception::Exception(const std::string& message)
    : Exception(message, __builtin_return_address(0)) {}

Exception::Exception(const std::string& message, const void* returnAddress)
    : message_(Truncated(message)) {
  hasAddress_ = CodeOffsetOf(returnAddress, address_);
}

__attribute__((noinline)) EConvertError::EConvertError(const std::string& message)
    : Exception(message, __builtin_return_address(0)) {}

__attribute__((noinline)) EInOutError::EInOutError(const std::string& message)
    : Exception(message, __builtin_return_address(0)) {}
