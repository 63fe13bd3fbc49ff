// Receiving a burst of messages: the server's notices and message replies
// arrive on the messaging connection, are cut and dispatched, the manager
// asks for each message ("RCM"), reads its body, files it, stores it, tells
// its observers and, once a fully synced commit made the turn's filings
// durable, acknowledges the notices ("ACK"). The replies come all at once
// (one turn, one synced commit) or in parts of 100, each read in its own
// turn with its own synced commit. The counters give the synced commits and
// their share of the burst (the same number of synced commits
// timed alone on the filled store). Beside it, the store's share alone: the
// same number of messages filed straight into the store the way the manager
// does. The scratch folder is under TMPDIR: it must be on a real disk for
// the sync to cost what it costs in use.
//
// Then the receipt of one large hostile body (bench/HostileBodies.h) through
// the same path, from its reply's bytes on the connection to its
// acknowledgement: the main thread's time (the turns of its loop, in which
// it also waits for the store's writes; not the time it is idle while a
// large body is read on the pool), its processor time alone, and the heap
// the receipt added at its peak. And the page loads that read such a
// message back from the store once it is filed: the chat's newest page and
// the history viewer's last page, in the program that received it, and the
// chat's page again after a restart (a store opened anew on the same file).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/AppDelegate.h"
#include "core/NetworkHandler.h"
#include "core/SharedInstance.h"
#include "core/UnpackParse.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/ConversationDirectory.h"
#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWorld.h"
#include "BenchScratch.h"
#include "HeapPeak.h"
#include "HostileBodies.h"
#include "data_tests/FakePictures.h"

namespace {

struct NoDirectory : data::ConversationDirectory {
  void confirmGroupControl(const GroupControlClaim&, std::function<void(bool)> decided) override { decided(false); }
  std::vector<data::VkfBodyWriter::Member> groupMembers(const std::string&) const override { return {}; }
  bool knowsPerson(const std::string&) const override { return false; }
  bool knowsGroup(const std::string&) const override { return false; }
  void addSearchResult(const std::shared_ptr<data::QZUser>&) override {}
  void prepareToGetContactStatus(const std::vector<std::string>&) override {}
};

struct Silent : data::AlertSounds {
  bool play(const std::string&, const std::string&, int) override { return true; }
  void stop(const std::string&) override {}
  void vibrate() override {}
};

// The client's receiving side on the simulated network, with the production
// store (its own worker thread) in a scratch folder.
struct Client {
  explicit Client(const std::filesystem::path& folder) : world(folder / "config") {
    if (!store.initDatabaseInFolder(folder / "db")) throw std::runtime_error(store.lastOpenError());
    myUser.myUserInfo()->userAccount = "me";
    myUser.myUserInfo()->userName = "Me";
    app.setUserAccount("me");
    server.listenOn(world.network, "10.0.0.1", 6660);
    network.connectionToServer("10.0.0.1", 6660);
    world.loop.runUntilIdle();
    app.setUserStatus(core::UserStatusOnline);
  }
  platform::sim::SimWorld world;
  // The production pool: a body read on it is not the main thread's time.
  platform::ThreadPool pool{world.loop, 2};
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  peer::FakeMessagingServer server;
  data::AppPrefsManager prefs;
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser};
  data::QZDAO store{world.loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO")};
  core::SharedInstance<data::QZDAO>::Registration registration{&store};
  NoDirectory directory;
  Silent sounds;
  // Text messages decode no pictures.
  FakePictureDecoder decoder;
  FakePictureTools pictures;
  data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}}};
  data::ConversationManager manager{world.loop, pool, world.notifications, dispatcher, network, app, store,
                                    myUser,     prefs, archive,             directory,  media};
};

// Ten senders in turn; an ordinary text of about a line.
peer::PeerMessage message(std::int64_t i) {
  peer::PeerMessage m;
  m.id = "MSG-" + std::to_string(i);
  m.sender = "user" + std::to_string(i % 10);
  m.senderName = "User " + std::to_string(i % 10);
  m.ack = "ACK-" + std::to_string(i);
  m.dataPath = "/data/" + std::to_string(i);
  m.body = peer::PeerMessage::vkfText("A received message of ordinary length, number " + std::to_string(i));
  return m;
}

std::string wire(const core::KvxCommand& c) { return c.textForm(false, core::PercentEscaping::Doubled); }

std::int64_t durableCommits(data::QZDAO& store) {
  std::int64_t turns = 0;
  store.read([&](data::SqliteDatabase& db) {
    db.query("SELECT Turn FROM DurableCommit", {}, [&](const data::SqlRow& row) { turns = row.int64At(0); });
  });
  return turns;
}

void BM_ReceiveBurstThroughManager(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  double burstSeconds = 0, syncSeconds = 0;
  std::int64_t commits = 0;
  // The replies arrive in parts of this many, each read in its own turn.
  const std::int64_t part = state.range(1);
  std::string notices;
  std::vector<std::string> replies(static_cast<std::size_t>((n + part - 1) / part));
  for (std::int64_t i = 0; i < n; ++i) {
    notices += wire(peer::FakeMessageCenter::notice(message(i)));
    replies[static_cast<std::size_t>(i / part)] += wire(peer::FakeMessageCenter::messageReply(message(i)));
  }
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    auto client = std::make_unique<Client>(scratch.path);
    const std::int64_t commitsBefore = durableCommits(client->store);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    client->server.sendNow(notices);
    client->world.loop.runUntilIdle();
    for (const auto& arrival : replies) {
      client->server.sendNow(arrival);
      client->world.loop.runUntilIdle();
    }
    burstSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    // Every "RCM" and every "ACK" went out.
    if (client->network.queuedCount() != static_cast<std::size_t>(2 * n)) state.SkipWithError("requests missing");
    std::int64_t stored = 0;
    for (int s = 0; s < 10; ++s) stored += client->store.numOfMessageWithConID("user" + std::to_string(s));
    if (stored != n) state.SkipWithError("messages missing");
    const std::int64_t burstCommits = durableCommits(client->store) - commitsBefore;
    if (burstCommits < 1) state.SkipWithError("acknowledged without a synced commit");
    commits += burstCommits;
    // The synced commits alone, as many as the burst made, on the filled store.
    const auto syncStart = std::chrono::steady_clock::now();
    for (std::int64_t c = 0; c < burstCommits; ++c) client->store.makeDurable();
    syncSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - syncStart).count();
    client.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["synced_commits"] =
      benchmark::Counter(static_cast<double>(commits), benchmark::Counter::kAvgIterations);
  state.counters["sync_ms"] = benchmark::Counter(syncSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["sync_share"] = burstSeconds > 0 ? syncSeconds / burstSeconds : 0;
}
BENCHMARK(BM_ReceiveBurstThroughManager)->Args({10000, 10000})->Args({10000, 100})->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The store's share: the same messages, already read, filed straight into
// their conversations and stored one at a time.
void BM_ReceiveBurstStoreOnly(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    auto client = std::make_unique<Client>(scratch.path);
    std::vector<std::shared_ptr<data::Message>> messages;
    for (std::int64_t i = 0; i < n; ++i) {
      auto m = std::make_shared<data::Message>();
      m->messageID = "MSG-" + std::to_string(i);
      m->sendID = m->destinationID = "user" + std::to_string(i % 10);
      m->senderName = "User " + std::to_string(i % 10);
      m->status = data::MsgStatusDone;
      m->dateTime = 1764577800;
      m->contextType = data::kContentTypeVkf;
      m->content = "A received message of ordinary length, number " + std::to_string(i);
      messages.push_back(std::move(m));
    }
    state.ResumeTiming();
    for (const auto& m : messages) client->manager.addMessage(m, m->destinationID, m->senderName, 0);
    state.PauseTiming();
    client.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReceiveBurstStoreOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime()->Iterations(3);

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_ReceiveLargeBody(benchmark::State& state) {
  const hostilebodies::Body& body = hostilebodies::largeBodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  peer::PeerMessage m = message(0);
  m.sender = m.senderName = "mallory";
  m.contentType = body.type;
  m.body = body.text;
  const std::string notice = wire(peer::FakeMessageCenter::notice(m));
  const std::string reply = wire(peer::FakeMessageCenter::messageReply(m));
  double mainMs = 0, cpuMs = 0, addedMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    auto client = std::make_unique<Client>(scratch.path);
    client->server.sendNow(notice);
    client->world.loop.runUntilIdle();
    // Posted, not yet read: the bytes are the connection's, not the receipt's.
    client->server.sendNow(reply);
    const std::int64_t heapBefore = heappeak::start();
    const double cpuBefore = threadSeconds();
    auto turns = [&] {
      const auto start = std::chrono::steady_clock::now();
      client->world.loop.runUntilIdle();
      mainMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    state.ResumeTiming();
    turns();
    while (client->manager.receiptsWaiting() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      turns();
    }
    turns();
    state.PauseTiming();
    cpuMs += (threadSeconds() - cpuBefore) * 1000;
    addedMB += heappeak::addedMB(heapBefore);
    if (client->network.queuedCount() != 2) state.SkipWithError("no acknowledgement");
    if (client->store.numOfMessageWithConID("mallory") != 1) state.SkipWithError("not stored");
    client.reset();
    state.ResumeTiming();
  }
  state.counters["main_ms"] = benchmark::Counter(mainMs, benchmark::Counter::kAvgIterations);
  state.counters["main_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
  state.counters["added_MB"] = benchmark::Counter(addedMB, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReceiveLargeBody)
    ->DenseRange(0, static_cast<int>(hostilebodies::largeBodies().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A page load's time and the heap it added at its peak, summed over the loop.
struct PageLoads {
  double ms = 0, addedMB = 0;
  template <class Load>
  void time(Load load) {
    const std::int64_t heapBefore = heappeak::start();
    const auto start = std::chrono::steady_clock::now();
    auto page = load();
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    addedMB += heappeak::addedMB(heapBefore);
    benchmark::DoNotOptimize(page);
  }
};

void BM_LoadPageOfLargeBody(benchmark::State& state) {
  const hostilebodies::Body& body = hostilebodies::largeBodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  peer::PeerMessage m = message(0);
  m.sender = m.senderName = "mallory";
  m.contentType = body.type;
  m.body = body.text;
  const std::string notice = wire(peer::FakeMessageCenter::notice(m));
  const std::string reply = wire(peer::FakeMessageCenter::messageReply(m));
  PageLoads chat, history, restarted;
  for (auto _ : state) {
    Scratch scratch;
    auto client = std::make_unique<Client>(scratch.path);
    for (const std::string& bytes : {notice, reply}) {
      client->server.sendNow(bytes);
      client->world.loop.runUntilIdle();
    }
    while (client->manager.receiptsWaiting() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      client->world.loop.runUntilIdle();
    }
    if (client->store.numOfMessageWithConID("mallory") != 1) state.SkipWithError("not stored");
    const std::string chatID = "mallory";
    chat.time([&] { return client->store.getMessagesWithId(chatID); });
    const std::int64_t upTo = client->store.historyExtent(chatID).upTo;
    history.time([&] { return client->store.historyPageBefore(chatID, std::nullopt, 10, upTo).messages; });
    client.reset();
    // The program started again: the store opened anew on the same file.
    platform::sim::SimRunLoop loop;
    data::QZDAO store(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
    if (!store.initDatabaseInFolder(scratch.path / "db")) state.SkipWithError("no store");
    restarted.time([&] { return store.getMessagesWithId(chatID); });
  }
  const auto perIteration = benchmark::Counter::kAvgIterations;
  state.counters["chat_ms"] = benchmark::Counter(chat.ms, perIteration);
  state.counters["chat_MB"] = benchmark::Counter(chat.addedMB, perIteration);
  state.counters["history_ms"] = benchmark::Counter(history.ms, perIteration);
  state.counters["history_MB"] = benchmark::Counter(history.addedMB, perIteration);
  state.counters["restart_ms"] = benchmark::Counter(restarted.ms, perIteration);
  state.counters["restart_MB"] = benchmark::Counter(restarted.addedMB, perIteration);
}
BENCHMARK(BM_LoadPageOfLargeBody)
    ->DenseRange(0, static_cast<int>(hostilebodies::largeBodies().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
