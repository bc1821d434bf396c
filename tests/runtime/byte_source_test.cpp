#include "runtime/byte_source.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Opening a device or a pipe can act on it (a tape rewinds, a writer waiting on a pipe goes on),
// so what is no regular file is refused without being opened. inotify reports every open of the
// file, by anyone, which is how the test sees that none happened.
TEST(FileSource, DoesNotOpenDevicesOrPipesItRefuses) {
  const TempDir dir;
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"device like dev-null",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"link to a pipe",
       [&dir](const std::string& p) {
         return ::mkfifo(dir.File("linked-pipe").c_str(), 0666) == 0 &&
                ::symlink("linked-pipe", p.c_str()) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string("node-") + c.name);
    if (!c.make(path)) {
      std::printf("cannot make a %s here (%s); case passed over\n", c.name, std::strerror(errno));
      continue;
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
    EXPECT_THROW_MSG(TFileSource source(path), EInOutError,
                     "Cannot open '" + path + "': Not a regular file");
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the file was opened";
    // The watch itself works: an open is seen.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_GT(::read(watch, events, sizeof events), 0);
    ::close(watch);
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
