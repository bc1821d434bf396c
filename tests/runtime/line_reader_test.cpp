#include "runtime/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const std::string& bytes, std::size_t chunk,
                                 std::size_t bufferSize) {
  TMemorySource source(bytes, chunk);
  TLineReader reader(source, bufferSize);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(line)) {
    lines.emplace_back(line);
  }
  // Once at the end, the reader stays there.
  EXPECT_FALSE(reader.ReadLine(line));
  return lines;
}

// GCC 12 at -O2 and above warns (-Wrestrict) inside libstdc++'s std::string operator+, at the
// char_traits copy of the "<" put before a temporary string: a known false positive of that
// compiler, as the literal is never part of the string it is copied into. Only this function is
// spared the warning.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      text += "<" + std::to_string(c) + ">";
    }
  }
  return text;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

const std::string kX255(255, 'x');
const std::string kZ = "\x1a";

}  // namespace

TEST(LineReader, SplitsBytesIntoLines) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r", {"a"}},
      // Any pair other than CR LF is two line ends with an empty line between.
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"\r\n", {""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      // TAB, NUL and every other byte are ordinary characters.
      {"\tA B\t\r\n", {"\tA B\t"}},
      {std::string("a\0b\xff", 4), {std::string("a\0b\xff", 4)}},
      // A line yields its first 255 characters; the rest up to the line end is skipped.
      {kX255, {kX255}},
      {kX255 + "\r\nb", {kX255, "b"}},
      {kX255 + "y\r\nb", {kX255, "b"}},
      {kX255 + std::string(5000, 'y') + "\r\nb", {kX255, "b"}},
      {kX255 + "yy\n\rb", {kX255, "", "b"}},
      {kX255 + "yy", {kX255}},
      // Ctrl-Z in the text ends the text, and the rest of the line is skipped.
      {"ab" + kZ + "cd\r\nef", {"ab", "ef"}},
      {"ab" + kZ + "\r\nef", {"ab", "ef"}},
      {"ab" + kZ, {"ab"}},
      {std::string(254, 'x') + kZ + "zz\r\nb", {std::string(254, 'x'), "b"}},
      // Ctrl-Z while the rest of a line is skipped ends the file.
      {"ab" + kZ + "c" + kZ + "d\r\nef", {"ab"}},
      {kX255 + kZ + "\r\nb", {kX255}},
      {kX255 + "yyy" + kZ + "\r\nb", {kX255}},
      // Ctrl-Z right after a line end ends the file.
      {"a\r\n" + kZ, {"a"}},
      {"a\r\n" + kZ + "b\r\n", {"a"}},
      {"a\r" + kZ + "b", {"a"}},
      {"a\n" + kZ + "\nb", {"a"}},
      {"\n" + kZ, {""}},
      // As the very first byte it is a line of its own, and the file ends there.
      {kZ, {kZ}},
      {kZ + "1 1\r\n2 2\r\n", {kZ}},
      {kZ + "\r\n", {kZ}},
  };
  // Short reads and small buffers move every boundary of the buffer through every case.
  const struct {
    std::size_t chunk, bufferSize;
  } feeds[] = {
      {1, 1},  {1, 64},        {2, 3},          {3, 7},
      {7, 16}, {SIZE_MAX, 17}, {SIZE_MAX, 256}, {SIZE_MAX, TLineReader::DefaultBufferSize}};
  for (const auto& c : cases) {
    for (const auto& feed : feeds) {
      EXPECT_EQ(LinesOf(c.bytes, feed.chunk, feed.bufferSize), c.lines)
          << "bytes " << Printable(c.bytes) << ", chunk " << feed.chunk << ", buffer "
          << feed.bufferSize;
    }
  }
}

namespace {

// The lines a caller gets when it drops those that begin with "#": by ReadLine alone, or with
// SkipLinesStartingWith before each ReadLine.
std::vector<std::string> NonCommentLines(const std::string& bytes, bool skipFast, std::size_t chunk,
                                         std::size_t bufferSize) {
  TMemorySource source(bytes, chunk);
  TLineReader reader(source, bufferSize);
  std::vector<std::string> lines;
  std::string_view line;
  for (;;) {
    if (skipFast) {
      reader.SkipLinesStartingWith('#');
    }
    if (!reader.ReadLine(line)) {
      return lines;
    }
    if (line.empty() || line.front() != '#') {
      lines.emplace_back(line);
    }
  }
}

}  // namespace

// Comment lines are skipped in blocks of 64 bytes, where every line start, every CR LF pair and
// every Ctrl-Z can fall anywhere in the block or across its edge. Many short random files of
// mostly comment marks and line ends put them everywhere; skipping must change nothing.
TEST(LineReader, SkippingCommentLinesInBlocksChangesNoOtherLine) {
  const std::string alphabet =
      "####\r\r\n\n\n\x1a"
      "a ";
  std::uint32_t state = 12345;  // a fixed linear congruential sequence: the same files every run
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int file = 0; file < 3000; ++file) {
    std::string bytes = "#";
    const std::size_t length = 60 + next() % 600;
    const bool withCtrlZ = file % 4 == 0;
    while (bytes.size() < length) {
      const char c = alphabet[next() % alphabet.size()];
      if (c != '\x1a' || (withCtrlZ && next() % 3 == 0)) {
        bytes += c;
      }
    }
    if (file % 10 == 0) {
      bytes.insert(next() % bytes.size(), std::string(300, 'y'));  // a line over 255 characters
    }
    for (const auto& [chunk, bufferSize] :
         {std::pair<std::size_t, std::size_t>{SIZE_MAX, 65536}, {SIZE_MAX, 100}, {7, 200}}) {
      ASSERT_EQ(NonCommentLines(bytes, true, chunk, bufferSize),
                NonCommentLines(bytes, false, chunk, bufferSize))
          << "bytes " << Printable(bytes) << ", chunk " << chunk << ", buffer " << bufferSize;
    }
  }
}
