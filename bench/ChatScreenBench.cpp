// The chat screen on a conversation of 100,000 stored messages, in the
// program's window offscreen, logged in to the fake messaging server on the
// simulated network (the store is the production SQLite store):
// - opening: the screen made, pushed and laid out with the newest page loaded
//   at login, and the window drawn;
// - an older page: one page loaded before the oldest row through the store's
//   keyset paging, the rows rebuilt and the table reloaded and scrolled to
//   the anchor (the 2 s delay of the pull left out);
// - receiving: 1,000 messages of the open chat handed to the screen as the
//   conversation manager hands them; each appends its rows. The run fails when
//   any of them reloads the whole table.
// Run from a Release build:
//   cmake --build build/release --target ChatScreenBench && build/release/bench/ChatScreenBench
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "core/AppDelegate.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "screens/chat/ChatDetailViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/Animations.h"
#include "ui/NavigationController.h"

namespace {

constexpr int kStored = 100000;
constexpr const char* kPeer = "zhangwei";
constexpr data::Date kEpoch = 1700000000;

std::shared_ptr<data::Message> message(const std::string& id, data::Date at, bool incoming) {
  auto m = std::make_shared<data::Message>();
  m->messageID = id;
  m->destinationID = kPeer;
  m->sendID = incoming ? kPeer : "demo";
  m->senderName = incoming ? "Zhang Wei" : "Demo User";
  m->direction = incoming ? data::MsgDirectionIn : data::MsgDirectionOut;
  m->status = data::MsgStatusDone;
  m->dateTime = at;
  m->content = "A message of ordinary length in a long conversation, number " + id;
  m->subject = "subject";
  return m;
}

// A chat screen that counts the whole-table reloads the model asks for.
class CountingChat : public screens::ChatDetailViewController {
 public:
  using ChatDetailViewController::ChatDetailViewController;
  void reloadAllRows() override {
    ++fullReloads;
    ChatDetailViewController::reloadAllRows();
  }
  int fullReloads = 0;
};

// The program logged in, its store holding one conversation of 100,000
// messages (every fourth one sent, a date row every few messages).
class Program : public BenchProgram {
 public:
  Program() {
    logIn();
    if (!root.appDelegate().isOnline()) throw std::runtime_error("not logged in");
    data::Conversation c;
    c.conversationID = kPeer;
    c.conversationName = "Zhang Wei";
    if (!root.dao().addConversation(c)) throw std::runtime_error("conversation not stored");
    data::RecordList<data::Message> messages;
    for (int i = 0; i < kStored; ++i)
      messages.push_back(message("S" + std::to_string(i), kEpoch + i * 70, i % 4 != 0));
    if (!root.dao().addMessagesToConversation(messages, std::string(kPeer))) throw std::runtime_error("not stored");
    root.conversationManager().loadAllConversation();
  }

  ui::NavigationController* messagesTab() { return window.mainScreen()->navigationControllerAt(0); }
  // The conversation back to the newest page, as at login.
  void newestPageOnly() {
    auto c = root.conversationManager().conversationWithCustomerGID(std::string(kPeer));
    c->messages = root.dao().getMessagesWithId(std::string(kPeer));
  }
  CountingChat* open() {
    screens::ChatServices services{world.loop, world.notifications, world.pool, nullptr, nullptr, nullptr, {}};
    auto* chat = new CountingChat(services, screens::ChatDestination::make(kPeer, 0, "Zhang Wei", false));
    messagesTab()->pushViewController(chat, false);
    flush();
    return chat;
  }
  void close() {
    messagesTab()->popViewController(false);
    flush();
  }

  ui::ScopedAnimationsOff animationsOff;
};

Program& program() {
  static Program* p = new Program;  // kept for the process: the benchmarks share the stored conversation
  return *p;
}

void BM_OpenChatOf100000Messages(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) {
    state.PauseTiming();
    p.newestPageOnly();
    state.ResumeTiming();
    CountingChat* chat = p.open();
    p.paint();
    state.PauseTiming();
    if (chat->model().messageArray().messageRowCount() != static_cast<std::size_t>(data::QZDAO::kMessagePageSize))
      state.SkipWithError("the newest page is not shown");
    p.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenChatOf100000Messages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One older page per iteration, from the newest page back (`range(0)` pages deep in all).
void BM_LoadOlderPage(benchmark::State& state) {
  Program& p = program();
  p.newestPageOnly();
  CountingChat* chat = p.open();
  for (auto _ : state) {
    const std::size_t before = chat->model().messageArray().messageRowCount();
    chat->model().loadOldMessage();
    state.PauseTiming();
    if (chat->model().messageArray().messageRowCount() != before + static_cast<std::size_t>(data::QZDAO::kMessagePageSize))
      state.SkipWithError("no page came");
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->model().messageArray().size());
  p.close();
}
BENCHMARK(BM_LoadOlderPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(100);

// The store's share of a page: the keyset query of the page before the
// oldest held message; beside it, counting the conversation's stored
// messages, which the screen no longer asks to learn that everything is shown.
void BM_StoredCount(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) benchmark::DoNotOptimize(p.root.dao().numOfMessageWithConID(std::string(kPeer)));
}
BENCHMARK(BM_StoredCount)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(100);

void BM_OlderPageQuery(benchmark::State& state) {
  Program& p = program();
  std::int64_t anchor = kStored;
  for (auto _ : state) {
    anchor = anchor > 1000 ? anchor - 997 : kStored;
    benchmark::DoNotOptimize(
        p.root.dao().getMessagesWithIdWithLastMessageID(std::string(kPeer), "S" + std::to_string(anchor)));
  }
}
BENCHMARK(BM_OlderPageQuery)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(100);

// 1,000 messages received into the open chat; the time per message is the
// Time column divided by 1,000 (items per second shown too).
void BM_Receive1000IntoOpenChat(benchmark::State& state) {
  Program& p = program();
  constexpr int kReceived = 1000;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.newestPageOnly();
    CountingChat* chat = p.open();
    chat->fullReloads = 0;
    std::vector<std::shared_ptr<data::Message>> received;
    for (int i = 0; i < kReceived; ++i)
      received.push_back(message("R" + std::to_string(round) + "-" + std::to_string(i),
                                 kEpoch + kStored * 70 + i * 100, true));
    ++round;
    state.ResumeTiming();
    for (const auto& m : received) chat->model().receiveMessage(m);
    Program::flush();
    state.PauseTiming();
    if (chat->fullReloads != 0) state.SkipWithError("the whole table was reloaded");
    if (chat->model().messageArray().messageRowCount() != static_cast<std::size_t>(data::QZDAO::kMessagePageSize + kReceived))
      state.SkipWithError("rows missing");
    p.close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kReceived);
}
BENCHMARK(BM_Receive1000IntoOpenChat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
