#include "runtime/hidden_names.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "runtime/name_digest.h"
#include "runtime/utf8_text.h"

namespace {

// Twelve random hexadecimal digits tell hidden files of the same file apart.
constexpr std::size_t kHiddenDigits = 12;

// A hidden file's name, ".<name part>.<12 hex digits>.bak" (or ".tmp"), stays within the 255
// bytes that a file name may have: its name part has room for this much.
constexpr std::size_t kMaxNamePart = 255 - 2 - kHiddenDigits - 4;

// A longer name than kMaxNameInTemp is given as its start, "~" and a digest of the whole name,
// more than kMaxNameInTemp long in all: no name that is its own name part can be equal to another
// name's shortened one. (The start may be cut back by up to three bytes, so as not to split a
// UTF-8 character.)
static_assert(kMaxNamePart - 3 > kMaxNameInTemp);

constexpr std::size_t kOldDigestDigits = 16;

std::uint64_t RandomNumber() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::uint64_t counter = 0;
    value = (static_cast<std::uint64_t>(::getpid()) << 32) ^
            static_cast<std::uint64_t>(std::time(nullptr)) ^ ++counter * 0x9E3779B97F4A7C15u;
  }
  return value;
}

}  // namespace

// GCC 12 at -O2 and above warns (-Wrestrict) inside libstdc++'s std::string operator+, at the
// char_traits copy of a literal put before a temporary string: a known false positive of that
// compiler, as the literal is never part of the string it is copied into. The functions that build
// and recognise hidden names that way are spared the warning, and only they.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
namespace {

std::string HexDigits(std::uint64_t value, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(count, '0');
  for (char& c : digits) {
    c = kDigits[value & 0xFu];
    value >>= 4;
  }
  return digits;
}

// The part of a hidden file's name that tells which file it belongs to: the name itself, or for
// a long name its start, "~" and the digest of the whole name. No two names have one name part.
std::string NamePart(const std::string& name) {
  if (name.size() <= kMaxNameInTemp) {
    return name;
  }
  const std::size_t kept = Utf8CutAtOrBefore(name, kMaxNamePart - kNameDigestDigits - 1);
  return name.substr(0, kept) + "~" + NameDigest(name);
}

}  // namespace

std::string OldNamePart(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // 64-bit FNV-1a
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  const std::size_t kept = Utf8CutAtOrBefore(name, kMaxNameInTemp - kOldDigestDigits - 1);
  return std::string(name.substr(0, kept)) + "~" + HexDigits(hash, kOldDigestDigits);
}

std::string HiddenNameFor(const std::string& name, const char* suffix) {
  return "." + NamePart(name) + "." + HexDigits(RandomNumber(), kHiddenDigits) + suffix;
}

std::string HiddenHead(const std::string& name) {
  return "." + NamePart(name) + ".";
}

bool IsHiddenName(std::string_view entry, std::string_view head, std::string_view suffix) {
  if (entry.size() != head.size() + kHiddenDigits + suffix.size() || !entry.starts_with(head) ||
      !entry.ends_with(suffix)) {
    return false;
  }
  const std::string_view digits = entry.substr(head.size(), kHiddenDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsOldHiddenNameOf(std::string_view entry, std::string_view name, std::string_view suffix) {
  return name.size() > kMaxNameInTemp && IsHiddenName(entry, "." + OldNamePart(name) + ".", suffix);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
