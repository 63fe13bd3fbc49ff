// The history viewer on a conversation of a million stored messages, in the
// program's window and composition root on the simulated network, logged in
// to the fake messaging server, offscreen:
// - the screen: opening it from the contacts tab as the contact details do,
//   up to its newest page painted; turning a page with each of the page bar's
//   buttons, painted; a search typed into its bar, the results painted;
// - the pages under it, against the same store: opening (the kept message
//   total and the newest page), turning to the first, previous, next and
//   last page, jumping to a page picked at random (no button does; it walks
//   the index from the oldest message), and the search's first page: of a
//   word every message holds, and of one that only 1 message in 100,000
//   holds (the whole history walked, a stretch at a time).
// Run from a Release build:
//   cmake --build build/release --target ChatRecordBench && build/release/bench/ChatRecordBench

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "data/QZDAO.h"
#include "data/StoreRows.h"
#include "peer/FakeMessageCenter.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/history/ChatRecordPages.h"
#include "screens/history/ChatRecordToolView.h"
#include "screens/history/ChatRecordViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/Animations.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"

namespace {

using namespace data;

constexpr Date kStart = 1425168000;
constexpr std::int64_t kCount = 1000000;
// One message in 100,000 holds the rare word; every one the common word.
constexpr const char* kNeedle = "needle";
constexpr const char* kCommonWord = "ordinary";

const char* kRawInsert =
    "INSERT INTO Message (MessageID,ConversationID,DestinationID,SenderID,SenderName,Direction,Status,DateTime,"
    "ContentType,MessageType,Content,MessageSendType,TalkID,Receiver,IsDocFile) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

std::vector<SqlValue> rawRow(std::int64_t i, const std::string& conversation, const std::string& dateText) {
  std::string content = "A stored message of ordinary length, number " + std::to_string(i);
  if (i % 100000 == 7) content += std::string(" with the word ") + kNeedle + " in it";
  return {std::string("MSG-") + std::to_string(i), conversation, conversation, conversation, std::string("Bob"),
          std::int64_t{0}, std::int64_t{1}, dateText, std::string(kContentTypeText), std::int64_t{0}, content,
          std::int64_t{0}, std::string(), std::string("demo"), std::int64_t{0}};
}

// The program logged in, its store holding a million messages of "bob"
// (three a second) and, between them, a tenth as many of "carol"; a plain
// screen on the contacts tab's stack stands for the contact details.
struct Program : BenchProgram {
  Program() {
    ui::Animations::setEnabled(false);
    logIn();
    const bool filled = root.dao().write([](SqliteDatabase& db) {
      for (std::int64_t i = 0; i < kCount; ++i) {
        std::string date = *StoreRows::dateText(kStart + i / 3);
        if (!db.run(kRawInsert, rawRow(i, "bob", date))) return false;
        if (i % 10 == 0 && !db.run(kRawInsert, rawRow(kCount + i, "carol", date))) return false;
      }
      return true;
    });
    if (!filled) throw std::runtime_error("filling the conversation failed");
    shell::MainTabViewController* main = window.mainScreen();
    main->setSelectedIndex(1);
    contacts = main->navigationControllerAt(1);
    details = new ui::Screen;
    contacts->pushViewController(details, false);
    flush();
  }
  screens::ChatRecordViewController* open() {
    screens::openChatRecord(*details, {"bob", 0, "Bob", false, nullptr});
    flush();
    paint();
    return qobject_cast<screens::ChatRecordViewController*>(contacts->topViewController());
  }
  void close() {
    contacts->popToViewController(details, false);
    flush();
  }

  peer::FakeMessageCenter center{server};
  ui::NavigationController* contacts = nullptr;
  ui::Screen* details = nullptr;
};

Program& program() {
  static auto* p = new Program;  // lives until the process ends
  return *p;
}

void checkViewer(benchmark::State& state, screens::ChatRecordViewController* viewer) {
  if (!viewer) {
    state.SkipWithError("the viewer did not open");
  } else if (viewer->pages().pageMessages().size() != 10 || viewer->pages().pageCount() != kCount / 10) {
    state.SkipWithError("wrong page");
  }
}

// ---- The screen

void BM_OpenTheViewer(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) {
    auto* viewer = p.open();
    state.PauseTiming();
    checkViewer(state, viewer);
    p.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheViewer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration presses one button of the page bar from where the last left
// off and paints the window: previous walks back from the newest page, next
// forward from the first.
void BM_TurnAPageOnScreen(benchmark::State& state) {
  using Bar = screens::ChatRecordToolView;
  const int tags[] = {Bar::kFirstTag, Bar::kPreviousTag, Bar::kNextTag, Bar::kLastTag};
  const int tag = tags[state.range(0)];
  Program& p = program();
  auto* viewer = p.open();
  checkViewer(state, viewer);
  if (tag == Bar::kNextTag) viewer->buttonClick(Bar::kFirstTag);
  for (auto _ : state) {
    viewer->buttonClick(tag);
    p.paint();
    state.PauseTiming();
    checkViewer(state, viewer);
    Program::flush();  // the replaced page bar goes
    if (tag == Bar::kPreviousTag && !viewer->pages().canGoBack()) viewer->buttonClick(Bar::kLastTag);
    if (tag == Bar::kNextTag && !viewer->pages().canGoForward()) viewer->buttonClick(Bar::kFirstTag);
    state.ResumeTiming();
  }
  p.close();
}
BENCHMARK(BM_TurnAPageOnScreen)
    ->ArgName("first0_prev1_next2_last3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A word typed at once into the search bar: the store searched until the
// first page of results is in (for the rare word, the whole history) and
// the results painted.
void BM_SearchOnScreen(benchmark::State& state) {
  const bool common = state.range(0) == 1;
  const char* word = common ? kCommonWord : kNeedle;
  const std::size_t expected = common ? screens::ChatRecordPages::kSearchPageSize : kCount / 100000;
  Program& p = program();
  auto* viewer = p.open();
  checkViewer(state, viewer);
  if (!viewer->searchBar()->becomeFirstResponder()) state.SkipWithError("no search bar");
  for (auto _ : state) {
    viewer->searchBar()->textField()->setText(word);
    p.world.loop.runUntilIdle();
    p.paint();
    state.PauseTiming();
    if (viewer->resultArray().size() != expected) state.SkipWithError("wrong results");
    viewer->searchBar()->textField()->setText("");
    Program::flush();
    state.ResumeTiming();
  }
  p.close();
}
BENCHMARK(BM_SearchOnScreen)->ArgName("rare0_common1")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The pages under the screen

void checkPage(benchmark::State& state, const screens::ChatRecordPages& pages) {
  if (pages.pageMessages().size() != 10) state.SkipWithError("short page");
}

void BM_PagesOpenOnTheNewestPage(benchmark::State& state) {
  QZDAO& store = program().root.dao();
  for (auto _ : state) {
    screens::ChatRecordPages pages(store, "bob");
    pages.open();
    benchmark::DoNotOptimize(pages.pageMessages().data());
    if (pages.pageCount() != kCount / 10) state.SkipWithError("wrong page count");
  }
}
BENCHMARK(BM_PagesOpenOnTheNewestPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration turns one page from where the last left off, or jumps.
void BM_PagesTurnAPage(benchmark::State& state) {
  screens::ChatRecordPages pages(program().root.dao(), "bob");
  pages.open();
  const int move = static_cast<int>(state.range(0));
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> pick(1, kCount / 10 - 2);
  for (auto _ : state) {
    if (move == 0) pages.showFirst();
    else if (move == 1) pages.showPrevious();
    else if (move == 2) pages.showNext();
    else if (move == 3) pages.showLast();
    else {
      state.PauseTiming();
      const std::int64_t page = pick(random);
      state.ResumeTiming();
      pages.show(page);
    }
    checkPage(state, pages);
    state.PauseTiming();
    // Previous walks back from the newest page; next forward from the first.
    if (move == 1 && !pages.canGoBack()) pages.showLast();
    if (move == 2 && (pages.pageIndex() == 0 || !pages.canGoForward())) pages.showFirst();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PagesTurnAPage)
    ->ArgName("first0_prev1_next2_last3_middle4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first page of a search, from the store of the program.
void BM_PagesSearchFirstPage(benchmark::State& state) {
  const bool common = state.range(0) == 1;
  const std::size_t expected = common ? screens::ChatRecordPages::kSearchPageSize : kCount / 100000;
  Program& p = program();
  screens::ChatRecordPages pages(p.root.dao(), "bob");
  pages.open();
  for (auto _ : state) {
    bool arrived = false;
    pages.search(common ? kCommonWord : kNeedle, [&] { arrived = true; });
    p.world.loop.runUntilIdle();
    if (!arrived || pages.searchResults().size() != expected) state.SkipWithError("wrong results");
  }
}
BENCHMARK(BM_PagesSearchFirstPage)->ArgName("rare0_common1")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
