// A save killed at each of its system calls, through the real program's save in a process of its
// own (save_helper) and strace's fault injection: whatever the moment, the file holds its old or
// its new content, or a complete copy of the old content lies beside it; and the next load or
// save says where that copy is, without touching it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "runtime/safe_file.h"
#include "settings/equalizer_file.h"
#include "support/temp_dir.h"

namespace {

constexpr gid_t kPlayersGroup = 4322;

// The leak checker of sanitizer builds refuses to run under a tracer and fails the helper's exit.
constexpr const char* kNoLeakCheck = "-E ASAN_OPTIONS=detect_leaks=0";

bool StraceWorks() {
  return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

std::string OldContent() {
  // Longer than the new content, so that a kill between the overwrite and the cut leaves the
  // old tail behind the new lines: the mix that only the copy makes good.
  std::string text;
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    text += "1.000000000 1.000000000\r\n";
  }
  for (int line = 0; line < 40; ++line) {
    text += "# the player's preset, kept\r\n";
  }
  return text;
}

std::string NewContent() {
  TBandSettings settings;
  settings.SetLocked(false);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    settings.SetPosition(chLeft, band, 3);
    settings.SetPosition(chRight, band, 3);
  }
  return EqualizerFileText(settings);
}

// One system call of the save: its name, and the how-many-th call of that name it is in the
// helper's process, which is what strace's when= counts.
struct Call {
  std::string name;
  int nth;
};

// The system calls of a save from the helper's marker on, as strace shows them.
std::vector<Call> CallsOfSave(const std::string& options, const std::string& path) {
  const TempDir logDir;
  const std::string log = logDir.File("trace");
  const std::string command = "strace -f -qq " + std::string(kNoLeakCheck) + " -o '" + log +
                              "' " LARKSPUR_SAVE_HELPER " " + options + "'" + path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(log);
  const std::regex callLine(R"(^(?:\d+\s+)?([a-z_0-9]+)\()");
  std::map<std::string, int> seen;
  std::vector<Call> calls;
  bool begun = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, callLine)) {
      continue;
    }
    const std::string name = match[1];
    const int nth = ++seen[name];
    if (begun) {
      calls.push_back({name, nth});
    }
    begun = begun || line.find("/larkspur-save-begins") != std::string::npos;
  }
  return calls;
}

const std::regex kCopyName(R"(^\.eq\.dat\.[0-9a-f]{12}\.bak$)");
const std::regex kNewFileName(R"(^\.eq\.dat\.[0-9a-f]{12}\.tmp$)");

struct Outcome {
  std::string file;  // "old", "new" or "mix"
  std::vector<std::string> copies;
  bool namedNewFile = false;
  bool unfinishedCopy = false;
};

std::string Described(const Outcome& outcome) {
  return outcome.file + (outcome.copies.empty() ? "" : " + complete copy") +
         (outcome.namedNewFile ? " + hidden .tmp with new content" : "") +
         (outcome.unfinishedCopy ? " + hidden .tmp, an unfinished copy" : "");
}

}  // namespace

TEST(InterruptedSave, KilledAtEverySystemCallLeavesOldOrNewContentOrACompleteCopyAndSaysWhere) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "strace missing or not allowed to trace: run scripts/deps test";
  }
  const struct {
    const char* name;
    bool hardLink;        // a second name makes the save go in place
    const char* options;  // of the helper: "--named-temporaries" acts as a file system without
                          // unnamed temporary files
  } ways[] = {{"atomic", false, ""},
              {"in place", true, ""},
              {"atomic, named temporaries", false, "--named-temporaries "},
              {"in place, named temporaries", true, "--named-temporaries "}};
  const std::string oldContent = OldContent();
  const std::string newContent = NewContent();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const auto prepare = [&](const TempDir& dir) {
      const std::string path = dir.File("eq.dat");
      WriteBytes(path, oldContent);
      ::chown(path.c_str(), static_cast<uid_t>(-1), kPlayersGroup);
      ::chmod(path.c_str(), 0640);
      if (way.hardLink) {
        ::link(path.c_str(), dir.File("player.dat").c_str());
      }
      return path;
    };
    std::vector<Call> calls;
    {
      const TempDir dir;
      calls = CallsOfSave(way.options, prepare(dir));
    }
    ASSERT_GT(calls.size(), 5u) << "no save seen in the trace";
    std::printf("%s save, killed at:\n", way.name);
    std::string lastShown;
    for (const Call& call : calls) {
      SCOPED_TRACE(call.name + " #" + std::to_string(call.nth));
      const TempDir dir;
      const std::string path = prepare(dir);
      const std::string command =
          "strace -f -qq " + std::string(kNoLeakCheck) + " -o /dev/null -e inject=" + call.name +
          ":signal=KILL:when=" + std::to_string(call.nth) + " " LARKSPUR_SAVE_HELPER " " +
          way.options + "'" + path + "' 2>/dev/null";
      ASSERT_NE(std::system(command.c_str()), 0) << "the save was not killed: " << command;

      Outcome outcome;
      for (const std::string& name : dir.Names()) {
        if (std::regex_match(name, kCopyName)) {
          outcome.copies.push_back(name);
        } else if (!way.hardLink && std::regex_match(name, kNewFileName)) {
          // The atomic way names its complete, flushed new file only to rename it over the old
          // one in the next call; without unnamed files it has its name while it is written.
          outcome.namedNewFile = true;
          const std::string written = ReadBytes(dir.File(name));
          if (way.options[0] == '\0') {
            EXPECT_EQ(written, newContent);
          } else {
            EXPECT_TRUE(newContent.starts_with(written));
          }
        } else if (way.hardLink && std::regex_match(name, kNewFileName)) {
          // Without unnamed files, the copy of the old content has a hidden name while it is
          // written; the file itself is not touched until the copy is complete and renamed.
          outcome.unfinishedCopy = true;
        } else {
          EXPECT_TRUE(name == "eq.dat" || (way.hardLink && name == "player.dat"))
              << "left behind: " << name;
        }
      }
      const std::string content = ReadBytes(path);
      outcome.file = content == oldContent ? "old" : content == newContent ? "new" : "mix";
      if (outcome.unfinishedCopy) {
        EXPECT_EQ(outcome.file, "old");
      }
      EXPECT_LE(outcome.copies.size(), 1u);
      if (outcome.copies.empty()) {
        EXPECT_NE(outcome.file, "mix") << "a mix without the way back";
        EXPECT_EQ(InterruptedSaveNotice(path), "");
      } else {
        const std::string copy = dir.File(outcome.copies.front());
        EXPECT_EQ(ReadBytes(copy), oldContent) << "the copy holds all of the old content";
        struct stat status {};
        ASSERT_EQ(::stat(copy.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u) << "the copy has the file's permission bits";
        EXPECT_EQ(status.st_gid, kPlayersGroup) << "the copy has the file's group";
        EXPECT_EQ(InterruptedSaveNotice(path), "An earlier save of '" + path +
                                                   "' was interrupted.\r\nThe old content is in '" +
                                                   copy + "'.");
        EXPECT_EQ(ReadBytes(copy), oldContent) << "telling of the copy leaves it";
      }
      // The next save removes what the killed one left unannounced; what stays beside the file
      // is the copy of the old content, and the notice names it.
      const std::string again =
          LARKSPUR_SAVE_HELPER " " + std::string(way.options) + "'" + path + "'";
      ASSERT_EQ(std::system(again.c_str()), 0) << again;
      EXPECT_EQ(ReadBytes(path), newContent);
      std::vector<std::string> hidden;
      for (const std::string& name : dir.Names()) {
        if (name.starts_with(".")) {
          hidden.push_back(name);
        }
      }
      EXPECT_EQ(hidden, outcome.copies) << "a hidden file that the notice does not name";

      const std::string shown = Described(outcome);
      if (shown != lastShown) {
        std::printf("  %-12s #%-3d -> %s\n", call.name.c_str(), call.nth, shown.c_str());
        lastShown = shown;
      }
    }
  }
}

// Copies of earlier interrupted saves are all named in one text; copies of other files and other
// hidden files are not taken for them.
TEST(InterruptedSave, NoticeNamesEveryCopyOfTheFileAndNoOther) {
  const TempDir dir;
  const std::string path = dir.File("eq.dat");
  WriteBytes(path, "1 1\r\n");
  EXPECT_EQ(InterruptedSaveNotice(path), "");
  for (const char* other : {".other.dat.0123456789ab.bak", ".eq.dat.0123456789ab.tmp",
                            ".eq.dat.0123456789AB.bak", ".eq.dat.0123456789a.bak", "eq.dat.bak"}) {
    WriteBytes(dir.File(other), "old");
  }
  EXPECT_EQ(InterruptedSaveNotice(path), "");

  WriteBytes(dir.File(".eq.dat.0123456789ab.bak"), "old");
  WriteBytes(dir.File(".eq.dat.fedcba987654.bak"), "older");
  // Through a link, the copies beside the file at its end are meant.
  ASSERT_EQ(::symlink("eq.dat", dir.File("link.dat").c_str()), 0);
  const std::string expected = "Earlier saves of '" + dir.File("link.dat") +
                               "' were interrupted.\r\nThe old content is in:\r\n'" +
                               dir.File(".eq.dat.0123456789ab.bak") + "'\r\n'" +
                               dir.File(".eq.dat.fedcba987654.bak") + "'";
  EXPECT_EQ(InterruptedSaveNotice(dir.File("link.dat")), expected);
  EXPECT_EQ(ReadBytes(dir.File(".eq.dat.0123456789ab.bak")), "old");
}

// A folder that someone flooded with names that look like copies is looked through for a
// moment only, and the user's own copy may lie beyond: then the notice says that the look was cut
// short, also when it found nothing. (The look's time is set to none here, which cuts every look
// short after its first few hundred names.)
TEST(InterruptedSave, NoticeSaysWhenTheLookWasCutShortEvenWithoutACopy) {
  const struct {
    const char* name;
    bool cutShort;
    const char* notice;  // after the file's name
  } cases[] = {
      {"the whole folder looked through", false, ""},
      {"the look cut short", true,
       "' was interrupted is not known.\r\nNo copy of the old content was found (the folder is "
       "too large to look through)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("eq.dat");
    WriteBytes(path, "1 1\r\n");
    for (int i = 0; i < 2000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, ".other.dat.%012x.bak", i);
      WriteBytes(dir.File(name), "");
    }
    const TSaveFileCalls saved = SaveFileCalls();
    if (c.cutShort) {
      SaveFileCalls().LookTime = std::chrono::milliseconds(0);
    }
    const std::string notice = InterruptedSaveNotice(path);
    SaveFileCalls() = saved;
    EXPECT_EQ(notice, c.notice[0] == '\0' ? std::string()
                                          : "Whether an earlier save of '" + path + c.notice);
  }
}
