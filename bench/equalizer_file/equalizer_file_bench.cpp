// Speed and memory of saving and loading equalizer files.
//
// Targets: loading a normal 32-band file takes under 20 microseconds; a hostile file of 1 GiB
// (one line without a line end, or nothing but comment lines) is scanned at 1 GB/s or more with
// the peak resident memory growing by less than 4 MiB. Saving is reported per file system: it
// waits for the disk (fsync) twice, which costs far more than writing the text.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "runtime/byte_source.h"
#include "runtime/exceptions.h"
#include "runtime/safe_file.h"
#include "settings/equalizer_file.h"

namespace {

constexpr std::size_t kGiB = std::size_t{1} << 30;

// A directory that is removed with its content at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& parent) {
    std::string pattern = parent + "/larkspur-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a directory in " + parent);
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TBandSettings VariedSettings() {
  TBandSettings settings;
  settings.SetLocked(false);
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    settings.SetPosition(chLeft, band, (band * 7) % 25 - 12);
    settings.SetPosition(chRight, band, (band * 11) % 25 - 12);
    settings.SetMuted(chRight, band, band % 5 == 0);
  }
  return settings;
}

// Peak resident memory of the process in KiB. Resetting the peak to the current size first
// (clear_refs "5") makes the growth of one benchmark visible even after an earlier, larger peak.
void ResetPeakRss() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

long PeakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_FormatFile(benchmark::State& state) {
  const TBandSettings settings = VariedSettings();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EqualizerFileText(settings));
  }
}
BENCHMARK(BM_FormatFile);

// Saves on either way: atomic (a plain file of one's own), or in place (a file with a second
// hard link, which a rename would split).
void BM_Save(benchmark::State& state, std::string parent, bool inPlace) {
  if (!std::filesystem::is_directory(parent)) {
    state.SkipWithError(("no directory " + parent).c_str());
    return;
  }
  const ScratchDir dir(parent);
  const std::string path = dir.File("eq.dat");
  const TBandSettings settings = VariedSettings();
  SaveEqualizerFile(settings, path);
  if (inPlace && ::link(path.c_str(), dir.File("player.dat").c_str()) != 0) {
    state.SkipWithError("cannot make a hard link");
    return;
  }
  const TSaveWay expected = inPlace ? TSaveWay::InPlace : TSaveWay::Atomic;
  const std::string text = EqualizerFileText(settings);
  for (auto _ : state) {
    if (SaveFileSafely(path, text) != expected) {
      state.SkipWithError("the save took the other way");
      return;
    }
  }
  state.SetLabel(parent + (inPlace ? " in place" : " atomic"));
}
BENCHMARK_CAPTURE(BM_Save, tmp, std::string("/tmp"), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, tmp_in_place, std::string("/tmp"), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, project_disk, std::string(LARKSPUR_BENCH_PROJECT_DIR), false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, project_disk_in_place, std::string(LARKSPUR_BENCH_PROJECT_DIR), true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, dev_shm_memory, std::string("/dev/shm"), false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, dev_shm_memory_in_place, std::string("/dev/shm"), true)
    ->Unit(benchmark::kMicrosecond);

void BM_LoadFromMemory(benchmark::State& state) {
  const std::string text = EqualizerFileText(VariedSettings());
  for (auto _ : state) {
    TBandSettings settings;
    TMemorySource source(text);
    LoadEqualizerFrom(settings, source);
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state) {
  const ScratchDir dir("/tmp");
  const std::string path = dir.File("eq.dat");
  SaveEqualizerFile(VariedSettings(), path);
  for (auto _ : state) {
    TBandSettings settings;
    LoadEqualizerFile(settings, path);
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

// Writes `size` bytes: `head`, then `pattern` repeated and cut off at the end.
void WriteHostileFile(const std::string& path, const std::string& head, const std::string& pattern,
                      std::size_t size) {
  std::string block;
  while (block.size() < (1u << 20)) {
    block += pattern;
  }
  block.resize((1u << 20) / pattern.size() * pattern.size());
  std::ofstream out(path, std::ios::binary);
  out << head;
  std::size_t written = head.size();
  while (written < size) {
    const std::size_t count = std::min(block.size(), size - written);
    out.write(block.data(), static_cast<std::streamsize>(count));
    written += count;
  }
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

// Loads a file that no load takes whole, once per iteration, and reports how much the peak
// resident memory grew over all of them.
void LoadFailingFile(benchmark::State& state, const std::string& path) {
  ResetPeakRss();
  const long peakBefore = PeakRssKiB();
  for (auto _ : state) {
    TBandSettings settings;
    try {
      LoadEqualizerFile(settings, path);
    } catch (const EConvertError&) {
      // Expected: the file holds no 32 bands that convert.
    }
    benchmark::DoNotOptimize(settings);
  }
  state.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakRssKiB() - peakBefore);
}

void LoadHostile(benchmark::State& state, const std::string& head, const std::string& pattern) {
  const ScratchDir dir("/tmp");
  const std::string path = dir.File("hostile.dat");
  WriteHostileFile(path, head, pattern, kGiB);
  // Comment lines and a line that converts are read to the end before the load fails.
  LoadFailingFile(state, path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kGiB));
}

// One line of a GiB: its first 255 characters read "1 1.000...", the rest is skipped.
void BM_LoadOneLineGiB(benchmark::State& state) {
  LoadHostile(state, "1 1.", "0");
}
BENCHMARK(BM_LoadOneLineGiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A GiB of comment lines of 80 characters, which never count as bands.
void BM_LoadCommentLinesGiB(benchmark::State& state) {
  LoadHostile(state, "", "# " + std::string(76, '-') + "\r\n");
}
BENCHMARK(BM_LoadCommentLinesGiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The worst case of comment lines: "#" alone on each line, 358 million lines.
void BM_LoadShortCommentLinesGiB(benchmark::State& state) {
  LoadHostile(state, "", "#\r\n");
}
BENCHMARK(BM_LoadShortCommentLinesGiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Writes `head` and makes the file `size` bytes long with a hole after it, which costs no disk
// space. Tries the sizes in turn, as file systems have different limits.
bool MakeSparseFile(const std::string& path, const std::string& head,
                    std::initializer_list<std::uint64_t> sizes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    return false;
  }
  const bool made = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  bool sized = false;
  for (const std::uint64_t size : sizes) {
    sized = sized || ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  }
  ::close(fd);
  return made && sized;
}

// A sparse file of 8 GiB of NULs: its first line cannot convert, so the load fails after the
// first block instead of reading 8 GiB. Reported per load; no bytes per second.
void BM_LoadSparseNuls8GiB(benchmark::State& state) {
  const ScratchDir dir("/tmp");
  const std::string path = dir.File("sparse.dat");
  if (!MakeSparseFile(path, "", {8 * kGiB})) {
    state.SkipWithError("cannot make a sparse file in /tmp");
    return;
  }
  LoadFailingFile(state, path);
}
BENCHMARK(BM_LoadSparseNuls8GiB)->Unit(benchmark::kMicrosecond);

// "#" and a hole to 16 TiB (one block less where that is the file system's limit): one comment
// line that the load skips to the end of the file. Read, it would take most of an hour; the
// hole is passed without reading. Reported per load.
void BM_LoadSparseComment16TiB(benchmark::State& state) {
  const ScratchDir dir("/tmp");
  const std::string path = dir.File("sparse.dat");
  const std::uint64_t tib = std::uint64_t{1} << 40;
  if (!MakeSparseFile(path, "#", {16 * tib, 16 * tib - 64 * 1024})) {
    state.SkipWithError("cannot make a sparse 16 TiB file in /tmp");
    return;
  }
  for (auto _ : state) {
    TBandSettings settings;
    LoadEqualizerFile(settings, path);
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_LoadSparseComment16TiB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
