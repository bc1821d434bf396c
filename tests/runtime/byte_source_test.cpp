#include "runtime/byte_source.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/exceptions.h"
#include "support/temp_dir.h"
#include "support/thrown.h"
#include "support/unprivileged.h"

TEST(FileSource, ReadsARegularFileEvenWhenReadOnly) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, "1 1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  const Unprivileged asNobody;
  TFileSource source(path);
  char buffer[16];
  EXPECT_EQ(std::string(buffer, source.Read(buffer, sizeof buffer)), "1 1\r\n");
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}

TEST(FileSource, RefusesWhatCannotBeOpenedOrIsNoRegularFile) {
  const TempDir dir;
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"missing.dat", [](const std::string&) {}, "No such file or directory"},
      {"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }, "Is a directory"},
      // A pipe without a writer would block a plain open, and never end a read.
      {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }, "Not a regular file"},
      {"secret.dat",
       [](const std::string& p) {
         WriteBytes(p, "1 1");
         ::chmod(p.c_str(), 0000);
       },
       "Permission denied"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    c.make(path);
    const Unprivileged asNobody;
    if (c.reason == std::string("Permission denied") && !Unprivileged::Enforced()) {
      continue;
    }
    EXPECT_THROW_MSG(TFileSource source(path), EInOutError,
                     "Cannot open '" + path + "': " + c.reason);
  }
}

TEST(MemorySource, HandsOutBytesAtMostAChunkAtATime) {
  TMemorySource source("abcde", 2);
  char buffer[8];
  EXPECT_EQ(std::string(buffer, source.Read(buffer, sizeof buffer)), "ab");
  EXPECT_EQ(std::string(buffer, source.Read(buffer, 1)), "c");
  EXPECT_EQ(std::string(buffer, source.Read(buffer, sizeof buffer)), "de");
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}
