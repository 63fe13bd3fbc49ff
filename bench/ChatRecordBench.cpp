// The history viewer on a conversation of a million stored messages:
// opening it (count and newest page), turning to the first, previous, next
// and last page and to a page in the middle, and one search, each as the
// viewer's pages do them against the production store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "core/SharedInstance.h"
#include "data/QZDAO.h"
#include "data/StoreRows.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "screens/chat/ChatRecordPages.h"
#include "BenchScratch.h"

namespace {

using namespace data;

constexpr Date kStart = 1425168000;
constexpr std::int64_t kCount = 1000000;

struct Store {
  explicit Store(const std::filesystem::path& folder)
      : dao(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO")), registration(&dao) {
    if (!dao.initDatabaseInFolder(folder)) throw std::runtime_error(dao.lastOpenError());
  }
  platform::sim::SimRunLoop loop;
  QZDAO dao;
  core::SharedInstance<QZDAO>::Registration registration;
};

const char* kRawInsert =
    "INSERT INTO Message (MessageID,ConversationID,DestinationID,SenderID,SenderName,Direction,Status,DateTime,"
    "ContentType,MessageType,Content,MessageSendType,TalkID,Receiver,IsDocFile) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

std::vector<SqlValue> rawRow(std::int64_t i, const std::string& conversation, const std::string& dateText) {
  // One message in 100,000 holds the searched word.
  std::string content = "A stored message of ordinary length, number " + std::to_string(i);
  if (i % 100000 == 7) content += " with the word needle in it";
  return {std::string("MSG-") + std::to_string(i), conversation, conversation, conversation, std::string("Bob"),
          std::int64_t{0}, std::int64_t{1}, dateText, std::string(kContentTypeText), std::int64_t{0}, content,
          std::int64_t{0}, std::string(), std::string("alice"), std::int64_t{0}};
}

class MillionHistory : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (store_) return;
    scratch_ = std::make_unique<Scratch>();
    store_ = std::make_unique<Store>(scratch_->path);
    bool ok = store_->dao.write([&](SqliteDatabase& db) {
      for (std::int64_t i = 0; i < kCount; ++i) {
        std::string date = *StoreRows::dateText(kStart + i / 3);
        if (!db.run(kRawInsert, rawRow(i, "bob", date))) return false;
        if (i % 10 == 0 && !db.run(kRawInsert, rawRow(kCount + i, "carol", date))) return false;
      }
      return true;
    });
    if (!ok) throw std::runtime_error("filling the conversation failed");
  }
  static std::unique_ptr<Scratch> scratch_;
  static std::unique_ptr<Store> store_;
};
std::unique_ptr<Scratch> MillionHistory::scratch_;
std::unique_ptr<Store> MillionHistory::store_;

void checkPage(benchmark::State& state, const screens::ChatRecordPages& pages) {
  if (pages.pageMessages().size() != 10) state.SkipWithError("short page");
}

BENCHMARK_DEFINE_F(MillionHistory, OpenOnTheNewestPage)(benchmark::State& state) {
  for (auto _ : state) {
    screens::ChatRecordPages pages(store_->dao, "bob");
    pages.open();
    benchmark::DoNotOptimize(pages.pageMessages().data());
    if (pages.pageCount() != kCount / 10) state.SkipWithError("wrong page count");
  }
}
BENCHMARK_REGISTER_F(MillionHistory, OpenOnTheNewestPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration turns one page from where the last left off.
BENCHMARK_DEFINE_F(MillionHistory, TurnAPage)(benchmark::State& state) {
  screens::ChatRecordPages pages(store_->dao, "bob");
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
BENCHMARK_REGISTER_F(MillionHistory, TurnAPage)
    ->ArgName("first0_prev1_next2_last3_middle4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_DEFINE_F(MillionHistory, Search)(benchmark::State& state) {
  screens::ChatRecordPages pages(store_->dao, "bob");
  pages.open();
  for (auto _ : state) {
    auto found = pages.search("needle");
    if (found.size() != kCount / 100000) state.SkipWithError("wrong results");
  }
}
BENCHMARK_REGISTER_F(MillionHistory, Search)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
