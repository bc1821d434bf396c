// Checks the line reader against a plain byte-by-byte reading of the line rules, written
// separately from it: every line, with any buffer size and any size of reads, and the lines
// that are left when comment lines are skipped in blocks.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_source.h"
#include "runtime/line_reader.h"

namespace {

constexpr char kCtrlZ = '\x1a';
constexpr std::size_t kMaxLine = 255;

// Builds the expected lines one byte at a time. A lone CR, a lone LF and a CR LF pair each end one
// line, so "a\r\n\nb" gives "a", "" and "b". A final line end adds no empty line after it.
std::vector<std::string> ReferenceLines(std::string_view bytes) {
  // Only at the very start of the input does a Ctrl-Z become a line of its own; at the start of a
  // later line it ends the input and adds nothing.
  if (!bytes.empty() && bytes[0] == kCtrlZ) {
    return {std::string(1, kCtrlZ)};
  }
  std::vector<std::string> lines;
  std::size_t i = 0;
  bool fileEnded = false;
  while (i < bytes.size() && !fileEnded) {
    if (bytes[i] == kCtrlZ) {
      break;  // right after a line end
    }
    std::string text;
    bool skipping = false;
    for (;;) {
      if (i == bytes.size()) {
        fileEnded = true;  // last line without a line end
        break;
      }
      const char c = bytes[i++];
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') {
          ++i;
        }
        break;
      }
      if (c == '\n') {
        break;
      }
      // This must come before the Ctrl-Z test. After 255 kept characters, a Ctrl-Z as the 256th
      // finds skipping already set and ends the input. An earlier one only drops the rest of its
      // line, so "ab^Zcd\nef" gives "ab" and "ef", unless a second Ctrl-Z follows in that line.
      if (!skipping && text.size() == kMaxLine) {
        skipping = true;  // from the 256th character on
      }
      if (c == kCtrlZ) {
        if (skipping) {
          fileEnded = true;
          break;
        }
        skipping = true;
        continue;
      }
      if (!skipping) {
        text += c;
      }
    }
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> ReaderLines(std::string_view bytes, std::size_t chunk,
                                     std::size_t bufferSize, bool skipComments) {
  TMemorySource source(bytes, chunk);
  TLineReader reader(source, bufferSize);
  std::vector<std::string> lines;
  std::string_view line;
  for (;;) {
    if (skipComments) {
      reader.SkipLinesStartingWith('#');
    }
    if (!reader.ReadLine(line)) {
      return lines;
    }
    if (line.size() > kMaxLine) {
      std::abort();
    }
    // SkipLinesStartingWith may leave a comment line behind; it is dropped here, so the comparison
    // checks that the other lines survive unchanged and in order.
    if (!skipComments || line.empty() || line[0] != '#') {
      lines.emplace_back(line);
    }
  }
}

std::vector<std::string> WithoutComments(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return !l.empty() && l[0] == '#'; });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = ReferenceLines(bytes);
  const std::vector<std::string> expectedWithoutComments = WithoutComments(expected);
  // Sizes derive from the input's length, so a saved input replays the same way. The second buffer
  // is 64 to 256 bytes; the third feed pairs reads of 1 to 13 with buffers of 1 to 17. An input of
  // 20 bytes gets a buffer of 84, then reads of 8 into a buffer of 4.
  const struct {
    std::size_t chunk, bufferSize;
  } feeds[] = {{SIZE_MAX, TLineReader::DefaultBufferSize},
               {SIZE_MAX, 64 + size % 193},
               {1 + size % 13, 1 + size % 17}};
  for (const auto& feed : feeds) {
    if (ReaderLines(bytes, feed.chunk, feed.bufferSize, false) != expected) {
      std::fprintf(stderr, "lines differ (chunk %zu, buffer %zu)\n", feed.chunk, feed.bufferSize);
      std::abort();
    }
    if (ReaderLines(bytes, feed.chunk, feed.bufferSize, true) != expectedWithoutComments) {
      std::fprintf(stderr, "skipping comments differs (chunk %zu, buffer %zu)\n", feed.chunk,
                   feed.bufferSize);
      std::abort();
    }
  }
  return 0;
}
