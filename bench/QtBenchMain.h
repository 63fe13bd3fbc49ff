#pragma once
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/PictureDecodeLimit.h"

// The main() of the benchmarks that lay out or draw widgets: Google
// Benchmark inside an offscreen Qt application.
inline int runQtBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program does at its start.
  ui::setPictureDecodeLimit();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
