// What a long text message costs when its chat opens: three chats of 40
// ordinary messages each, whose newest message is one short line, 256 KiB of
// short tab-indented lines, or a pasted log of 2,000 lines (about 170,000
// characters). Each opening is the screen made, pushed and laid out, and the
// window drawn once, in the program's window offscreen, logged in to the fake
// messaging server on the simulated network. Reported per chat: the heap the
// open chat adds (bytes in use, mapped blocks included, as the tests count
// them) and the main thread's processor time of the opening; the text
// layouts are forgotten before each opening, as after a start of the
// program. A chat of one short message is opened once first, untimed, as a
// running program has loaded its fonts before. The long chats' figures less
// the short chat's are what the long message costs. Run from a Release build:
//   cmake --build build/release --target LongTextChatBench && build/release/bench/LongTextChatBench
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "shell/MainTabViewController.h"
#include "support/HeapInUse.h"
#include "ui/Animations.h"
#include "ui/NavigationController.h"

namespace {

constexpr data::Date kEpoch = 1700000000;
constexpr int kOrdinary = 40;

double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string shortLines() {
  std::string text;
  for (int i = 0; text.size() < 256 * 1024; ++i) text += "\t\tvalue_" + std::to_string(i % 1000) + " = 1;\n";
  text.resize(256 * 1024);
  return text;
}

std::string logLines() {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "2024-05-17 10:" + std::to_string(10 + i % 50) + ":" + std::to_string(10 + i % 49) +
            ".123 INFO [worker-" + std::to_string(i % 8) + "] com.korvex.server.Dispatcher - handled request " +
            std::to_string(100000 + i) + " in 12 ms\n";
  }
  return text;
}

std::shared_ptr<data::Message> message(const std::string& peer, const std::string& id, data::Date at,
                                       std::string content) {
  auto m = std::make_shared<data::Message>();
  m->messageID = id;
  m->destinationID = peer;
  m->sendID = peer;
  m->senderName = "Zhang Wei";
  m->direction = data::MsgDirectionIn;
  m->status = data::MsgStatusDone;
  m->dateTime = at;
  m->content = std::move(content);
  m->subject = "subject";
  return m;
}

class Program : public BenchProgram {
 public:
  Program() {
    logIn();
    if (!root.appDelegate().isOnline()) throw std::runtime_error("not logged in");
    store("warmup", "A short line to start with");
    store("short", "A short line to end with");
    store("lines", shortLines());
    store("log", logLines());
    root.conversationManager().loadAllConversation();
    openAndClose("warmup");
  }

  void store(const std::string& peer, std::string newest) {
    data::Conversation c;
    c.conversationID = peer;
    c.conversationName = "Zhang Wei";
    if (!root.dao().addConversation(c)) throw std::runtime_error("conversation not stored");
    data::RecordList<data::Message> messages;
    for (int i = 0; i < kOrdinary; ++i)
      messages.push_back(message(peer, peer + std::to_string(i), kEpoch + i * 70,
                                 "A message of ordinary length before the last one, number " + std::to_string(i)));
    messages.push_back(message(peer, peer + "-newest", kEpoch + kOrdinary * 70, std::move(newest)));
    if (!root.dao().addMessagesToConversation(messages, peer)) throw std::runtime_error("not stored");
  }

  ui::NavigationController* messagesTab() { return window.mainScreen()->navigationControllerAt(0); }
  void open(const std::string& peer) {
    screens::ChatServices services{world.loop, world.notifications, world.pool, nullptr, nullptr, nullptr, {}};
    auto* chat = new screens::ChatDetailViewController(services, screens::ChatDestination::make(peer, 0, "Zhang Wei", false));
    messagesTab()->pushViewController(chat, false);
    flush();
    paint();
  }
  void close() {
    messagesTab()->popViewController(false);
    flush();
  }
  void openAndClose(const std::string& peer) {
    open(peer);
    close();
  }

  ui::ScopedAnimationsOff animationsOff;
};

Program& program() {
  static Program* p = new Program;  // kept for the process: the benchmarks share the stored chats
  return *p;
}

void openChat(benchmark::State& state, const std::string& peer) {
  Program& p = program();
  double addedBytes = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    screens::FaceTextLayout::clearCache();
    const std::size_t before = testsupport::heapInUse();
    const double cpuBefore = threadMilliseconds();
    state.ResumeTiming();
    p.open(peer);
    state.PauseTiming();
    cpu += threadMilliseconds() - cpuBefore;
    addedBytes += static_cast<double>(testsupport::heapInUse()) - static_cast<double>(before);
    p.close();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["added_MB"] = addedBytes / n / (1024.0 * 1024.0);
  state.counters["main_thread_ms"] = cpu / n;
}

void BM_OpenChatEndingInOneShortLine(benchmark::State& state) { openChat(state, "short"); }
BENCHMARK(BM_OpenChatEndingInOneShortLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OpenChatEndingIn256KiBOfShortLines(benchmark::State& state) { openChat(state, "lines"); }
BENCHMARK(BM_OpenChatEndingIn256KiBOfShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OpenChatEndingInA2000LineLog(benchmark::State& state) { openChat(state, "log"); }
BENCHMARK(BM_OpenChatEndingInA2000LineLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
