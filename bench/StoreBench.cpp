// The store's speed: filing received messages one at a time through the calls
// a received message takes (against one bulk transaction of raw inserts as
// the baseline), and reading a page of older messages from a very long
// conversation, and the first page of a search there; and filing one
// message of the largest body read (8 MiB) into a store of ordinary
// messages, then its durable commit, as the receipt of such a body does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <time.h>

#include "core/SharedInstance.h"
#include "data/Conversation.h"
#include "data/QZDAO.h"
#include "data/StoreRows.h"
#include "platform/Dates.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "BenchScratch.h"

namespace {

using namespace data;

constexpr Date kStart = 1425168000;

// The production store: its own worker thread, as in the client.
struct Store {
  explicit Store(const std::filesystem::path& folder)
      : dao(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO")), registration(&dao) {
    if (!dao.initDatabaseInFolder(folder)) throw std::runtime_error(dao.lastOpenError());
  }
  platform::sim::SimRunLoop loop;
  QZDAO dao;
  core::SharedInstance<QZDAO>::Registration registration;
};

std::shared_ptr<Message> receivedMessage(std::int64_t i, const std::string& conversation) {
  auto m = std::make_shared<Message>();
  m->messageID = "MSG-" + std::to_string(i);
  m->destinationID = conversation;
  m->sendID = conversation;
  m->senderName = "Bob";
  m->direction = MsgDirectionIn;
  m->status = MsgStatusDone;
  m->dateTime = kStart + i / 3;
  m->contextType = kContentTypeText;
  m->content = "A received message of ordinary length, number " + std::to_string(i);
  m->receiver = "alice";
  return m;
}

// What the conversation manager does for each received message of a known
// conversation: bookkeeping (last time, unread count) and the message row,
// in one write.
void BM_ReceiveOneAtATime(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    Store store(scratch.path);
    auto conversation = std::make_shared<Conversation>();
    conversation->conversationID = "bob";
    store.dao.addConversation(*conversation);
    std::vector<std::shared_ptr<Message>> messages;
    for (std::int64_t i = 0; i < n; ++i) messages.push_back(receivedMessage(i, "bob"));
    state.ResumeTiming();
    for (const auto& m : messages) {
      bool countAsUnread = conversation->appendMessage(m);
      store.dao.addMessageWithBookkeeping(*m, conversation->conversationID, countAsUnread);
    }
    state.PauseTiming();
    if (store.dao.numOfMessageWithConID("bob") != n) state.SkipWithError("messages missing");
    conversation->messages.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReceiveOneAtATime)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

const char* kRawInsert =
    "INSERT INTO Message (MessageID,ConversationID,DestinationID,SenderID,SenderName,Direction,Status,DateTime,"
    "ContentType,MessageType,Content,MessageSendType,TalkID,Receiver,IsDocFile) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

std::vector<SqlValue> rawRow(std::int64_t i, const std::string& conversation, const std::string& dateText) {
  return {std::string("MSG-") + std::to_string(i), conversation, conversation, conversation, std::string("Bob"),
          std::int64_t{0}, std::int64_t{1}, dateText, std::string(kContentTypeText), std::int64_t{0},
          "A received message of ordinary length, number " + std::to_string(i), std::int64_t{0}, std::string(),
          std::string("alice"), std::int64_t{0}};
}

// The baseline: the same rows as raw inserts, all in one transaction.
void BM_BulkRawInsertBaseline(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    Store store(scratch.path);
    state.ResumeTiming();
    bool ok = store.dao.write([&](SqliteDatabase& db) {
      for (std::int64_t i = 0; i < n; ++i) {
        if (!db.run(kRawInsert, rawRow(i, "bob", *StoreRows::dateText(kStart + i / 3)))) return false;
      }
      return true;
    });
    if (!ok) state.SkipWithError("bulk insert failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BulkRawInsertBaseline)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One page of 25 older messages from anywhere in a conversation of a million.
class MillionMessages : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (store_) return;
    scratch_ = std::make_unique<Scratch>();
    store_ = std::make_unique<Store>(scratch_->path);
    bool ok = store_->dao.write([&](SqliteDatabase& db) {
      for (std::int64_t i = 0; i < kCount; ++i) {
        std::string date = *StoreRows::dateText(kStart + i / 3);
        if (!db.run(kRawInsert, rawRow(i, "bob", date))) return false;
        // Another conversation interleaved, as in a real account.
        if (i % 10 == 0 && !db.run(kRawInsert, rawRow(kCount + i, "carol", date))) return false;
      }
      return true;
    });
    if (!ok) throw std::runtime_error("filling the conversation failed");
  }
  static constexpr std::int64_t kCount = 1000000;
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<Store> store_;
};

BENCHMARK_DEFINE_F(MillionMessages, OlderPageOf25)(benchmark::State& state) {
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::int64_t> pick(100, kCount - 1);
  std::int64_t returned = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::int64_t anchor = pick(random);
    std::string anchorID = "MSG-" + std::to_string(anchor);
    state.ResumeTiming();
    auto page = store_->dao.getMessagesWithIdWithLastMessageID("bob", anchorID, 25);
    returned += static_cast<std::int64_t>(page.size());
    benchmark::DoNotOptimize(page);
  }
  if (returned != 25 * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("short page");
  state.counters["bob messages"] = store_->dao.numOfMessageWithConID("bob");
}
BENCHMARK_REGISTER_F(MillionMessages, OlderPageOf25)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The history search's first page of 20 from the oldest message on, handed
// back through the main loop: a word every message holds, and one only the
// newest message holds (the whole conversation walked, a stretch at a time).
BENCHMARK_DEFINE_F(MillionMessages, SearchFirstPage)(benchmark::State& state) {
  const bool common = state.range(0) == 1;
  const std::string text = common ? "ordinary" : "number " + std::to_string(kCount - 1);
  const std::size_t expected = common ? 20 : 1;
  const std::int64_t upTo = store_->dao.historyExtent("bob").upTo;
  for (auto _ : state) {
    std::optional<QZDAO::HistorySearchPage> page;
    store_->dao.searchHistoryPage("bob", text, std::nullopt, 20, upTo, nullptr,
                                  [&](QZDAO::HistorySearchPage p) { page = std::move(p); });
    while (!page) {
      store_->loop.runUntilIdle();
      std::this_thread::yield();
    }
    if (page->messages.size() != expected) state.SkipWithError("wrong results");
  }
}
BENCHMARK_REGISTER_F(MillionMessages, SearchFirstPage)
    ->ArgName("rare0_common1")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_FileLargeMessage(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  double writeMs = 0, durableMs = 0, cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    Store store(scratch.path);
    auto conversation = std::make_shared<Conversation>();
    conversation->conversationID = "bob";
    store.dao.addConversation(*conversation);
    for (std::int64_t i = 0; i < 200; ++i) store.dao.addMessageWithBookkeeping(*receivedMessage(i, "bob"), "bob", true);
    store.dao.makeDurable();
    auto large = receivedMessage(1000, "bob");
    large->content = std::string(size, 'x');
    const double cpuBefore = threadSeconds();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    store.dao.addMessageWithBookkeeping(*large, "bob", true);
    const auto written = std::chrono::steady_clock::now();
    store.dao.makeDurable();
    const auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    cpuMs += (threadSeconds() - cpuBefore) * 1000;
    writeMs += std::chrono::duration<double, std::milli>(written - start).count();
    durableMs += std::chrono::duration<double, std::milli>(end - written).count();
    state.ResumeTiming();
  }
  state.counters["write_ms"] = benchmark::Counter(writeMs, benchmark::Counter::kAvgIterations);
  state.counters["durable_ms"] = benchmark::Counter(durableMs, benchmark::Counter::kAvgIterations);
  state.counters["main_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FileLargeMessage)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
