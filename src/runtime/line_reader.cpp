#include "runtime/line_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

// The first CR, LF or Ctrl-Z in [p, end), or end. Hostile files consist of one endless line or
// of millions of comment lines, so this scan is the reader's whole cost: sixteen bytes at a time.
const char* FindLineBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_cmpeq_epi8(bytes, ctrlZ));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    if (*p == kCr || *p == kLf || *p == kCtrlZ) {
      return p;
    }
  }
  return end;
}

}  // namespace

TLineReader::TLineReader(TByteSource& source, std::size_t bufferSize)
    : source_(source),
      bufferSize_(std::max<std::size_t>(bufferSize, 1)),
      buffer_(new char[bufferSize_]) {}

bool TLineReader::Fill() {
  const std::size_t count = source_.Read(buffer_.get(), bufferSize_);
  pos_ = buffer_.get();
  end_ = pos_ + count;
  return count > 0;
}

// A line end or a Ctrl-Z at `end` has just been passed.
void TLineReader::TakeLineEnd(char end) {
  if (end == kCr) {
    afterCr_ = true;
  } else if (end == kCtrlZ) {
    ended_ = true;
  }
}

void TLineReader::SkipRestOfLine() {
  for (;;) {
    const char* hit = FindLineBreak(pos_, end_);
    if (hit != end_) {
      pos_ = hit + 1;
      TakeLineEnd(*hit);
      return;
    }
    pos_ = end_;
    if (!Fill()) {
      ended_ = true;
      return;
    }
  }
}

bool TLineReader::ReadLine(std::string_view& line) {
  if (ended_) {
    return false;
  }
  if (!Available() && !Fill()) {
    ended_ = true;
    return false;
  }
  if (afterCr_) {
    afterCr_ = false;
    if (*pos_ == kLf) {
      ++pos_;
      if (!Available() && !Fill()) {
        ended_ = true;
        return false;
      }
    }
  }
  if (*pos_ == kCtrlZ) {
    ended_ = true;
    if (atFileStart_) {
      atFileStart_ = false;
      line = std::string_view(pos_, 1);
      return true;
    }
    return false;
  }
  atFileStart_ = false;

  std::size_t copied = 0;  // text held in line_ because it crossed the end of the buffer
  for (;;) {
    const std::size_t room = MaxLineLength - copied;
    const char* limit = pos_ + std::min<std::size_t>(room, static_cast<std::size_t>(end_ - pos_));
    const char* hit = FindLineBreak(pos_, limit);
    const std::size_t length = static_cast<std::size_t>(hit - pos_);
    if (hit != limit && copied == 0) {
      line = std::string_view(pos_, length);  // the common case: the whole line is in the buffer
    } else {
      std::memcpy(line_.data() + copied, pos_, length);
      copied += length;
      line = std::string_view(line_.data(), copied);
    }
    pos_ = hit;
    if (hit != limit) {
      ++pos_;
      if (*hit == kCtrlZ) {
        // Ctrl-Z in the text cuts the line as its 256th character would. Skipping may refill the
        // buffer, so the text moves to line_ first.
        if (copied == 0) {
          std::memcpy(line_.data(), line.data(), length);
          line = std::string_view(line_.data(), length);
        }
        SkipRestOfLine();
      } else {
        TakeLineEnd(*hit);
      }
      return true;
    }
    if (copied == MaxLineLength) {
      SkipRestOfLine();
      return true;
    }
    if (!Fill()) {
      ended_ = true;  // the last line has no line end
      return true;
    }
  }
}
