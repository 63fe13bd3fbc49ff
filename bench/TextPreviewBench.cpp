// The main loop while a received text of one 1 MiB line previews: the file
// is read and its lines broken off the main thread, then the text goes into
// the view a piece a turn. Reports the longest turn of the main loop from
// the screen's loading until the whole text is in (the figure a person
// feels as the window freezing), with the screen shown offscreen. Run from
// a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/TextPreviewBench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>
#include <fstream>
#include <string>

#include "QtBenchMain.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/TextPreviewConversion.h"
#include "BenchScratch.h"

namespace {

std::string oneLine(std::size_t bytes) {
  std::string line;
  while (line.size() < bytes) line += "Lorem ipsum dolor sit amet, 中文字符 ";
  return line;
}

void BM_LongestTurnWhileAOneLineMebibyteTextPreviews(benchmark::State& state) {
  const bool converted = state.range(0) != 0;
  Scratch dir;
  std::filesystem::path file = dir.path / (converted ? "one-line.txt" : "server.log");
  std::ofstream(file, std::ios::binary) << oneLine(1 << 20);
  if (converted) file = screens::convertTextForPreview(file, dir.path, "one-line.txt")->copy;
  const screens::BasicPreviewItem item{QUrl::fromLocalFile(QString::fromStdString(file.string())), "one line", false};

  double longest = 0, loading = 0;
  for (auto _ : state) {
    QElapsedTimer whole;
    whole.start();
    auto* preview = new screens::FilePreviewViewController(item);
    preview->resize(320, 480);
    QElapsedTimer turn;
    turn.start();
    preview->show();
    preview->viewDidLoad();
    QCoreApplication::processEvents();
    double worst = static_cast<double>(turn.nsecsElapsed()) / 1e6;
    while (!preview->isLoaded()) {
      turn.restart();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      worst = std::max(worst, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    // The last piece shown.
    turn.restart();
    QCoreApplication::processEvents();
    worst = std::max(worst, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    longest = std::max(longest, worst);
    loading += static_cast<double>(whole.nsecsElapsed()) / 1e6;
    delete preview;
  }
  state.counters["longest_turn_ms"] = longest;
  state.counters["until_shown_ms"] = loading / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LongestTurnWhileAOneLineMebibyteTextPreviews)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("converted")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
