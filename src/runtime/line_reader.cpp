#include "runtime/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/end_request.h"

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

// One bit per byte of a block of 64 bytes, bit i for byte i.
struct BlockMasks {
  std::uint64_t cr = 0, lf = 0, ctrlZ = 0, mark = 0;
};

BlockMasks MasksOf(const char* block, char mark) {
  BlockMasks masks;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  const __m128i markBytes = _mm_set1_epi8(mark);
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto bits = [&](__m128i wanted) {
      return static_cast<std::uint64_t>(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
             << (16 * part);
    };
    masks.cr |= bits(cr);
    masks.lf |= bits(lf);
    masks.ctrlZ |= bits(ctrlZ);
    masks.mark |= bits(markBytes);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    masks.cr |= block[i] == kCr ? bit : 0;
    masks.lf |= block[i] == kLf ? bit : 0;
    masks.ctrlZ |= block[i] == kCtrlZ ? bit : 0;
    masks.mark |= block[i] == mark ? bit : 0;
  }
#endif
  return masks;
}

}  // namespace

void TLineReader::SkipLinesStartingWith(char mark) {
  if (restToSkip_) {
    restToSkip_ = false;
    SkipRestOfLine();
  }
  // Works from a plain line start only, with the whole block in the buffer; everything else is
  // left to ReadLine.
  while (!afterCr_ && !atFileStart_ && !ended_ && end_ - pos_ >= 64 && *pos_ == mark) {
    const BlockMasks block = MasksOf(pos_, mark);
    if (block.ctrlZ != 0) {
      return;  // what a Ctrl-Z does depends on where in its line it stands
    }
    // A line starts after every LF, and after every CR that no LF follows. A CR as the last
    // byte of the block gives no start here: the next byte decides.
    const std::uint64_t starts = (block.lf << 1) | ((block.cr << 1) & ~block.lf);
    if (const std::uint64_t other = starts & ~block.mark; other != 0) {
      pos_ += __builtin_ctzll(other);  // the first line that is not a comment
      return;
    }
    if (starts == 0) {
      return;  // the line runs on past the block
    }
    pos_ += 63 - __builtin_clzll(starts);  // the last line start in the block: a comment line
  }
}

TLineReader::TLineReader(TByteSource& source, std::size_t bufferSize)
    : source_(source),
      bufferSize_(std::max<std::size_t>(bufferSize, 1)),
      buffer_(new char[bufferSize_]) {}

bool TLineReader::Fill() {
  // A file can be long enough to read for minutes; a request to end must not wait for it.
  if (EndRequested()) {
    throw EEndRequested();
  }
  const std::size_t count = source_.Read(buffer_.get(), bufferSize_);
  pos_ = buffer_.get();
  end_ = pos_ + count;
  return count > 0;
}

// A line end or a Ctrl-Z at `end` has just been passed. The LF of a CR LF is taken along
// when it is in the buffer already; at the end of the buffer the next read decides.
void TLineReader::TakeLineEnd(char end) {
  if (end == kCr) {
    if (pos_ == end_) {
      afterCr_ = true;
    } else if (*pos_ == kLf) {
      ++pos_;
    }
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
    // Whatever comes next up to the line end is skipped: a hole of a sparse file, which can be
    // terabytes of NULs without a line end, is passed without reading it.
    source_.SkipHole();
    if (!Fill()) {
      ended_ = true;
      return;
    }
  }
}

bool TLineReader::ReadLine(std::string_view& line) {
  if (restToSkip_) {
    restToSkip_ = false;
    SkipRestOfLine();
  }
  // Most lines start plainly and end, with CR, LF or CR LF, well inside the buffer. Files of
  // millions of short comment lines are all this path, so it takes the CR LF pair at once.
  if (!afterCr_ && !atFileStart_ && !ended_ &&
      static_cast<std::size_t>(end_ - pos_) > MaxLineLength) {
    const char* limit = pos_ + MaxLineLength;
    const char* hit = FindLineBreak(pos_, limit);
    if (hit != limit && *hit != kCtrlZ) {
      line = std::string_view(pos_, static_cast<std::size_t>(hit - pos_));
      pos_ = hit + 1 + (*hit == kCr && hit[1] == kLf);  // hit[1] lies inside the buffer
      return true;
    }
  }
  return ReadLineSlowly(line);
}

bool TLineReader::ReadLineSlowly(std::string_view& line) {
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
        // Ctrl-Z in the text cuts the line as its 256th character would.
        restToSkip_ = true;
      } else {
        TakeLineEnd(*hit);
      }
      return true;
    }
    if (copied == MaxLineLength) {
      restToSkip_ = true;
      return true;
    }
    if (!Fill()) {
      ended_ = true;  // the last line has no line end
      return true;
    }
  }
}
