// Loading a 32-band equalizer file into the main window with the lock on, so that every one of
// the 64 sliders and 64 mute boxes changes: the file read, the band settings, the lock, the
// controls and their change events. Target: a median under 1 ms per load.
//
// Two files are loaded in turn, every band muted at 0 dB in one and unmuted at a position of its
// own in the other. target_over_time is 1 ms divided by the time of a load: above 1 is faster
// than the target.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "scratch_files.h"
#include "settings/equalizer_file.h"
#include "window/unit2.h"

namespace {

constexpr double kTargetSeconds = 1e-3;

// Every band muted in one file; in the other, unmuted at +-1..12, the same on both channels.
std::string MutedFile() {
  std::string text;
  for (int band = 1; band <= TBandSettings::BandCount; ++band)
    text += "0.000000000 0.000000000\r\n";
  return text;
}

std::string PositionsFile() {
  TBandSettings settings;
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    const int position = band % 12 + 1;
    settings.SetPosition(chLeft, band, band % 2 == 0 ? position : -position);
  }
  return EqualizerFileText(settings);
}

struct TLoadFixture {
  TLoadFixture() {
    WriteText(files[0], MutedFile());
    WriteText(files[1], PositionsFile());
    form.InitForm();
    form.show();
    QApplication::processEvents();
    // Start from the state of the other file, so that the first load changes everything too.
    LoadEqualizerFile(form.BandSettings, files[0]);
    next = 1;
    QApplication::processEvents();
    auto show = form.BandSettings.OnBandChanged;
    form.BandSettings.OnBandChanged = [this, show](TChannel channel, int band) {
      ++reports;
      show(channel, band);
    };
  }

  ScratchDir dir;
  const std::string files[2] = {dir.File("muted.dat"), dir.File("positions.dat")};
  TForm1 form{nullptr};
  int next = 0;
  long reports = 0;
};

// Times one load of the next file; the two files take turns.
double TimedLoad(TLoadFixture& f) {
  const auto start = std::chrono::steady_clock::now();
  LoadEqualizerFile(f.form.BandSettings, f.files[f.next]);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  f.next = 1 - f.next;
  return took.count();
}

void Report(benchmark::State& state, const TLoadFixture& f, double seconds) {
  // Each load changes every position and every mute flag: 128 reports, one per control.
  state.counters["controls_updated_per_load"] =
      benchmark::Counter(static_cast<double>(f.reports), benchmark::Counter::kAvgIterations);
  state.counters["target_over_time"] =
      kTargetSeconds / (seconds / static_cast<double>(state.iterations()));
}

void BM_LoadIntoWindow(benchmark::State& state) {
  TLoadFixture f;
  double total = 0;
  for (auto _ : state) {
    const double seconds = TimedLoad(f);
    state.SetIterationTime(seconds);
    total += seconds;
    // The window draws the new values later, when the loop is idle; that is left out here.
    QApplication::processEvents();
  }
  Report(state, f, total);
}
BENCHMARK(BM_LoadIntoWindow)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same with the whole window drawn afterwards, for comparison; the target is the load's.
void BM_LoadIntoWindowAndDraw(benchmark::State& state) {
  TLoadFixture f;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TimedLoad(f);
    f.form.repaint();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    total += took.count();
  }
  Report(state, f, total);
}
BENCHMARK(BM_LoadIntoWindowAndDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
