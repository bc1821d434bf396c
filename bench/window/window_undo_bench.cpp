// Undo and redo of the main window's history: 500 steps (all of them kept within the history's
// bounds), each a load of a 32-band file with the lock on that changes every position and mute
// flag (the largest step there is), undone one after the other and then redone, the controls
// following each one. Target: a step well within
// a frame, 16 ms; target_over_time is 16 ms divided by the time of a step (above 1 is faster).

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

constexpr double kTargetSeconds = 16e-3;
constexpr int kSteps = 500;

// Every band muted at 0 dB in one file, unmuted at a position of its own in the other.
std::string FileText(bool muted) {
  TBandSettings settings;
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    const int position = band % 12 + 1;
    settings.SetPosition(chLeft, band, muted ? 0 : (band % 2 == 0 ? position : -position));
    settings.SetMuted(chLeft, band, muted);
    settings.SetMuted(chRight, band, muted);
  }
  return EqualizerFileText(settings);
}

struct THistoryFixture {
  THistoryFixture() {
    WriteText(files[0], FileText(true));
    WriteText(files[1], FileText(false));
    form.InitForm();
    form.show();
    QApplication::processEvents();
    for (int step = 0; step < kSteps; ++step) {
      form.SystemOpenDialog1->SetFileName(QString::fromStdString(files[step % 2]));
      form.LoadFile();
    }
    if (form.Editing.History().Count() != kSteps)
      throw std::runtime_error("the loads did not make one step each");
  }

  ScratchDir dir;
  const std::string files[2] = {dir.File("muted.dat"), dir.File("positions.dat")};
  TForm1 form{nullptr};
  bool undoing = true;
};

// Times one undo, or one redo once everything is undone, and so on back and forth.
void BM_UndoRedoLoadStep(benchmark::State& state) {
  THistoryFixture f;
  const TUndoHistory& history = f.form.Editing.History();
  double total = 0;
  for (auto _ : state) {
    if (f.undoing ? !history.CanUndo() : !history.CanRedo())
      f.undoing = !f.undoing;
    const auto start = std::chrono::steady_clock::now();
    if (f.undoing)
      f.form.Undo();
    else
      f.form.Redo();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    total += took.count();
    QApplication::processEvents();  // the drawing that follows is the loop's, left out
  }
  state.counters["target_over_time"] =
      kTargetSeconds / (total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UndoRedoLoadStep)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(2 * kSteps)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
