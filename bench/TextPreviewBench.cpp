// The main loop while a received text of one 1 MiB line previews: the file
// is read and its lines broken off the main thread, then the text goes into
// the view a piece a turn. Reports the longest turn of the main loop from
// the screen's loading until the whole text is in (the figure a person
// feels as the window freezing), with the screen shown offscreen: in wall
// time, and in the main thread's own processor time, which a loaded machine
// does not stretch. One preview is shown first, untimed, as a running
// program has loaded its fonts before. Run from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/TextPreviewBench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>
#include <ctime>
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

// The main thread's processor time, in milliseconds.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One turn of the main loop, and how long it took in wall and processor time.
struct Turn {
  Turn() : cpuStart(threadMilliseconds()) { wall.start(); }
  void measure(double& longestWall, double& longestCpu) const {
    longestWall = std::max(longestWall, static_cast<double>(wall.nsecsElapsed()) / 1e6);
    longestCpu = std::max(longestCpu, threadMilliseconds() - cpuStart);
  }
  QElapsedTimer wall;
  double cpuStart;
};

// Shows the preview until its whole text is in; the longest turns go to the figures.
void preview(const screens::BasicPreviewItem& item, double& longestWall, double& longestCpu) {
  auto* screen = new screens::FilePreviewViewController(item);
  screen->resize(320, 480);
  {
    Turn first;
    screen->show();
    screen->viewDidLoad();
    QCoreApplication::processEvents();
    first.measure(longestWall, longestCpu);
  }
  while (!screen->isLoaded()) {
    Turn turn;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    turn.measure(longestWall, longestCpu);
  }
  // The last piece shown.
  Turn last;
  QCoreApplication::processEvents();
  last.measure(longestWall, longestCpu);
  delete screen;
}

void BM_LongestTurnWhileAOneLineMebibyteTextPreviews(benchmark::State& state) {
  const bool converted = state.range(0) != 0;
  Scratch dir;
  std::filesystem::path file = dir.path / (converted ? "one-line.txt" : "server.log");
  std::ofstream(file, std::ios::binary) << oneLine(1 << 20);
  if (converted) file = screens::convertTextForPreview(file, dir.path, "one-line.txt")->copy;
  const screens::BasicPreviewItem item{QUrl::fromLocalFile(QString::fromStdString(file.string())), "one line", false};

  double unused = 0;
  preview(item, unused, unused);
  double longestWall = 0, longestCpu = 0, loading = 0;
  for (auto _ : state) {
    QElapsedTimer whole;
    whole.start();
    preview(item, longestWall, longestCpu);
    loading += static_cast<double>(whole.nsecsElapsed()) / 1e6;
  }
  state.counters["longest_turn_ms"] = longestWall;
  state.counters["longest_turn_cpu_ms"] = longestCpu;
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
