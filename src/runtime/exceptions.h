#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The one family of failures of the program. Every failure carries a message of at most
// 255 characters and the code address at which it was raised, shown to the user as "$XXXXXXXX".
//
// The address is the offset of the raising code within the executable file (its low 32 bits),
// so that `addr2line -e larkspur-eq 0x<digits>` names the source line. Each constructor that
// records it is kept out of line, so that its return address lies at the raise site.
class Exception : public std::exception {
 public:
  static constexpr std::size_t MaxMessageLength = 255;

  explicit Exception(const std::string& message);

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

  // Offset of the raising code within the executable; meaningful only when HasExceptAddr().
  std::uint32_t ExceptAddr() const noexcept { return address_; }
  bool HasExceptAddr() const noexcept { return hasAddress_; }

 protected:
  // For derived classes, which capture the address at their own raise site.
  Exception(const std::string& message, const void* returnAddress);

 private:
  std::string message_;
  std::uint32_t address_ = 0;
  bool hasAddress_ = false;
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& message);
};

// A file that cannot be opened, created or written.
class EInOutError : public Exception {
 public:
  explicit EInOutError(const std::string& message);
};

// "Cannot <what> '<fileName>': <reason>" within the 255 characters of a message. The reason is
// always whole. A path too long for the rest is shortened in its middle with "...", keeping its
// start and its file name (of a very long file name, its end), and never splitting a UTF-8
// character.
std::string FileErrorMessage(std::string_view what, std::string_view fileName,
                             std::string_view reason);

// Turns a return address into its offset within the loaded executable or library that holds it.
// Returns false when the address belongs to no loaded file.
bool CodeOffsetOf(const void* address, std::uint32_t& offset) noexcept;

// "$" and eight upper-case hexadecimal digits.
std::string FormatAddress(std::uint32_t address);
