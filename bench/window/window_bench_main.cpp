// The main() of the window benchmarks: the toolkit on its offscreen platform, then Google
// Benchmark with its usual options.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

int main(int argc, char** argv) {
  // Measured without a display: the program's own work, not the X server's.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication toolkit(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
