#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "runtime/byte_source.h"

// Splits the bytes of an equalizer file into lines, in memory bounded by one fixed buffer
// whatever the file holds.
//
// - A line ends at CR, at LF, or at CR LF, which is one line end; LF CR, CR CR and LF LF are
//   two line ends with an empty line between them.
// - A line yields at most its first 255 characters; the rest, up to its line end, is skipped
//   when the next line is asked for, not before: a caller that gives up on a line whose first
//   255 characters are of no use (a file whose first line is gigabytes long) reads no further.
//   While skipping, the holes of a sparse file are passed without reading them
//   (TByteSource::SkipHole).
// - A last line without a line end is a line; a final line end is not followed by an empty line.
// - Ctrl-Z (26) is the old end-of-file mark: inside the text of a line it ends the text and the
//   rest of the line is skipped; while the rest of a line is skipped, or right after a line end,
//   it ends the file. As the very first byte of the file it is read as a line holding just that
//   byte, and it ends the file there as well.
// - Every other byte, TAB and NUL included, is an ordinary character.
class TLineReader {
 public:
  static constexpr std::size_t MaxLineLength = 255;
  static constexpr std::size_t DefaultBufferSize = 64 * 1024;

  explicit TLineReader(TByteSource& source, std::size_t bufferSize = DefaultBufferSize);

  // Gives the next line's text without its line end, valid until the next call. Returns false
  // at the end of the file. Lets EInOutError of the source pass. Throws EEndRequested
  // (end_request.h) before each read once the program is asked to end.
  bool ReadLine(std::string_view& line);

  // Passes over lines that begin with `mark`, as calling ReadLine and dropping them would, but
  // sixty-four bytes at a time, so that a file of millions of short comment lines costs no more
  // than one long line. It may stop early, before such a line (at a Ctrl-Z, a line longer than
  // the block, or the end of the buffer); ReadLine then returns it as usual.
  void SkipLinesStartingWith(char mark);

 private:
  bool ReadLineSlowly(std::string_view& line);
  bool Available() const { return pos_ != end_; }
  bool Fill();
  void SkipRestOfLine();
  void TakeLineEnd(char end);

  TByteSource& source_;
  std::size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  // Holds a line whose text crosses the end of the buffer.
  std::array<char, MaxLineLength> line_{};
  bool atFileStart_ = true;
  bool afterCr_ = false;     // an LF that comes next belongs to the line end before it
  bool restToSkip_ = false;  // the line last given was cut; its rest comes before the next one
  bool ended_ = false;
};
