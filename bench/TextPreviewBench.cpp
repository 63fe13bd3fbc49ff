// The main loop while a received text of one 1 MiB line previews, and while
// the whole text of a 64 MiB message opens: the text is read and cut into
// blocks off the main thread, then it goes into the view a piece a turn.
// Reports the longest turn of the main loop from the screen's loading until
// the whole text is in (the figure a person feels as the window freezing),
// with the screen shown offscreen: in wall time, and in the main thread's
// own processor time, which a loaded machine does not stretch. One preview
// is shown first, untimed, as a running program has loaded its fonts
// before. Run from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/TextPreviewBench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "QtBenchMain.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/messages/rows/BubbleText.h"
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
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  const screens::BasicPreviewItem item{url, "one line", false, {}};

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

// The process's resident memory, in mebibytes.
double residentMebibytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// 64 MiB of a message's text: one line of prose without a break, a log of
// short lines, one paragraph of words and emoji sequences (flags, skin
// tones, families), which fonts without emoji lay out slowest, or face codes
// only, each made a face's name when the text is made.
std::string largestMessageText(int kind) {
  const std::size_t bytes = 64u << 20;
  const char* unit = kind == 0   ? "Lorem ipsum dolor sit amet, 中文字符 "
                     : kind == 1 ? "2024-05-17 10:23:45.123 INFO [worker-3] Dispatcher - request handled in 12 ms\n"
                     : kind == 3 ? "/:wx/:dx/:ka/:tp"
                                 : "Lorem ipsum 🇫🇷🇩🇪 dolor 👍🏽 sit 👨‍👩‍👧 amet ";
  std::string text;
  text.reserve(bytes + 128);
  while (text.size() < bytes) text += unit;
  // Cut at a character's start.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// "Read the whole text" of a 64 MiB message: the screen opens on what makes
// the text, as the row's tap hands it over, and shows it whole, then a
// person drags the scroll bar through it. Counters: the longest main-loop turn from the
// screen's loading until the whole text is in, and while scrolling; the
// time until it is all in; the memory the open screen adds to the message
// (the whole text made of it included, off the main thread as the row's tap
// has it made).
void BM_OpeningTheWholeTextOfA64MiBMessage(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const data::OptionalText content = largestMessageText(kind);
  {
    // A short text of the same kind first, untimed: the fonts are loaded.
    screens::BasicPreviewItem warm;
    warm.text = [&content] { return screens::bubbleTextOf(content->substr(0, 4096)); };
    double unused = 0;
    auto* screen = new screens::FilePreviewViewController(warm);
    screen->resize(320, 480);
    screen->show();
    screen->viewDidLoad();
    while (!screen->isLoaded()) {
      Turn turn;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      turn.measure(unused, unused);
    }
    delete screen;
  }
  double longestWall = 0, longestCpu = 0, loading = 0, added = 0, longestScroll = 0, longestScrollCpu = 0;
  qsizetype shown = 0;
  for (auto _ : state) {
    const double before = residentMebibytes();
    QElapsedTimer whole;
    whole.start();
    screens::BasicPreviewItem item;
    item.previewItemTitle = "Text message";
    item.text = [&content] { return screens::bubbleTextOf(content); };
    auto* screen = new screens::FilePreviewViewController(item);
    item = {};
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
    loading = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    added = residentMebibytes() - before;
    QPlainTextEdit* view = screen->textView();
    shown = view ? view->document()->characterCount() : 0;
    if (view) {
      // The scroll bar dragged to twenty places down the text, each drawn.
      QScrollBar* bar = view->verticalScrollBar();
      for (int step = 1; step <= 20; ++step) {
        Turn turn;
        bar->setValue(bar->maximum() / 20 * step);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        turn.measure(longestScroll, longestScrollCpu);
      }
    }
    delete screen;
    QCoreApplication::processEvents();
  }
  state.counters["longest_turn_ms"] = longestWall;
  state.counters["longest_turn_cpu_ms"] = longestCpu;
  state.counters["until_shown_ms"] = loading;
  state.counters["memory_added_MiB"] = added;
  state.counters["shown_MChars"] = static_cast<double>(shown) / 1e6;
  state.counters["longest_scroll_turn_ms"] = longestScroll;
  state.counters["longest_scroll_turn_cpu_ms"] = longestScrollCpu;
}
BENCHMARK(BM_OpeningTheWholeTextOfA64MiBMessage)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("prose_log_emoji_faces")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
