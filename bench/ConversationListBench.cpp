// The conversation list with 5,000 stored conversations, in the program's
// window and composition root on the simulated network, logged in to the
// fake messaging server, offscreen:
// - an appearance: the conversations reloaded from the store (as on every
//   appearance), the rows rebuilt and sorted, the unread total recounted and
//   the visible rows built and painted;
// - scrolling: one frame is moving the list 8 points and painting the window;
// - a new message: its conversation (the oldest) moves to the top without
//   the rows being rebuilt, only its row drawn again, and the tab's badge
//   recounted.
// Run from a Release build:
//   cmake --build build/release --target ConversationListBench && build/release/bench/ConversationListBench

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "core/NotificationNames.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "peer/FakeMessageCenter.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "ui/Animations.h"

namespace {

constexpr int kConversations = 5000;

// The program logged in, its list holding the stored conversations.
struct Program : BenchProgram {
  Program() {
    ui::Animations::setEnabled(false);
    logIn();
    // What earlier runs left: conversations with one or two people, a few
    // groups, each with its last message and some unread.
    for (int i = 0; i < kConversations; ++i) {
      data::Conversation c;
      const bool group = i % 10 == 0;
      c.conversationID = group ? std::to_string(7000 + i) : "user" + std::to_string(i);
      c.conversationName = group ? "Team " + std::to_string(i) : "Colleague " + std::to_string(i);
      c.conversationType = group ? 1 : 0;
      c.lastMsgDateTime = 1764000000 + i * 37;
      c.unreadMsgCount = i % 3;
      data::Message m;
      m.messageID = "M-" + std::to_string(i);
      m.destinationID = c.conversationID;
      m.sendID = c.conversationID;
      m.content = i % 4 == 0 ? "See you at [\xE5\xBE\xAE\xE7\xAC\x91] ten" : "The figures for week " + std::to_string(i);
      m.dateTime = c.lastMsgDateTime;
      root.dao().addConversationWithMessage(c, m);
    }
    list = window.findChild<screens::ChatHistoryViewController*>();
    appear();  // the first appearance loads every conversation with its messages
  }
  void appear() {
    list->viewWillAppear(false);
    paint();
  }

  peer::FakeMessageCenter center{server};
  screens::ChatHistoryViewController* list = nullptr;
};

Program& program() {
  static auto* p = new Program;  // lives until the process ends
  return *p;
}

void BM_ListAppearance(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) {
    p.appear();
    state.PauseTiming();
    p.run(0.3);  // the group-list request leaves
    state.ResumeTiming();
  }
  state.counters["rows"] = p.list->model()->rowCount();
}
BENCHMARK(BM_ListAppearance)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ListScrollFrame(benchmark::State& state) {
  Program& p = program();
  ui::TableView* table = p.list->tableView();
  const double bottom = table->maximumOffset().y();
  double y = 0;
  for (auto _ : state) {
    y += 8;
    if (y > bottom) y = 0;
    table->setContentOffset(QPointF(0, y));
    p.paint();
  }
  table->setContentOffset(QPointF(0, 0));
}
BENCHMARK(BM_ListScrollFrame)->Unit(benchmark::kMillisecond);

void BM_NewMessageMovesItsConversationToTheTop(benchmark::State& state) {
  Program& p = program();
  p.list->tableView()->setContentOffset(QPointF(0, 0));
  // The benchmark runs this several times: each run starts after the newest so far.
  std::int64_t newest = p.list->model()->conversations().front()->lastMsgDateTime.value_or(0);
  for (auto _ : state) {
    state.PauseTiming();
    // The oldest conversation takes a message (as the manager files it).
    auto oldest = p.list->model()->conversations().back();
    oldest->lastMsgDateTime = ++newest;
    ++oldest->unreadMsgCount;
    state.ResumeTiming();
    // As the manager posts it: with the conversation the message was filed under.
    p.world.notifications.post(core::notifications::kNewIMNotification, oldest->conversationID.value_or(""));
    state.PauseTiming();
    if (p.list->model()->conversations().front() != oldest) state.SkipWithError("not moved to the top");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewMessageMovesItsConversationToTheTop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
