#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Where the line reader takes its bytes from: a file, or bytes in memory for tests and fuzzing.
class TByteSource {
 public:
  virtual ~TByteSource() = default;

  // Copies up to `size` (> 0) next bytes to `buffer` and returns how many; 0 only at the end.
  // Throws EInOutError when the bytes cannot be read.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;

  // Passes over the NUL bytes that come next where the source can do so without reading them:
  // a hole of a sparse file, which holds only NULs and costs no disk space however large it
  // is. The reader calls it only where it skips every byte up to the next line end anyway, and
  // a NUL is no line end. Does nothing where no such stretch comes next.
  virtual void SkipHole() {}
};

// A regular file opened for reading only; closed when the source is destroyed. It is found as
// a save finds it (WalkPath, file_walk.h), so that every name a save takes loads, and the same
// links are refused.
class TFileSource : public TByteSource {
 public:
  // Throws EInOutError "Cannot open '<fileName>': <reason>" when the file cannot be opened or is
  // not a regular file (a directory, a device or a pipe could block or never end; a file of
  // /proc or /sys may consume what it shows, or wait for it).
  explicit TFileSource(const std::string& fileName);
  ~TFileSource() override;

  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  // Throws EInOutError "Cannot read '<fileName>': <reason>".
  std::size_t Read(char* buffer, std::size_t size) override;
  void SkipHole() override;

 private:
  std::string fileName_;
  int fd_ = -1;
};

// Bytes in memory, handed out at most `chunk` at a time so that tests can make every read short.
class TMemorySource : public TByteSource {
 public:
  explicit TMemorySource(std::string_view bytes,
                         std::size_t chunk = std::numeric_limits<std::size_t>::max())
      : bytes_(bytes), chunk_(chunk == 0 ? 1 : chunk) {}

  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};
