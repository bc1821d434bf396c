#include "runtime/utf8_text.h"

#include <algorithm>

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

std::size_t Utf8CutAtOrBefore(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  // A UTF-8 character has at most three continuation bytes; bytes that are not UTF-8 at all
  // are cut where asked rather than dropped.
  for (std::size_t back = 0; back < 4 && back <= at; ++back) {
    const std::size_t pos = at - back;
    if (pos == 0 || pos == text.size() || !IsContinuationByte(text[pos])) {
      return pos;
    }
  }
  return at;
}

std::size_t Utf8CutAtOrAfter(std::string_view text, std::size_t at) {
  while (at < text.size() && IsContinuationByte(text[at])) {
    ++at;
  }
  return std::min(at, text.size());
}
