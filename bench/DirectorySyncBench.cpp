// Synchronising a large organisation: 20,000 users in 200 units, served by
// the fake messaging server over the simulated network into the directory
// manager and the production store (its own thread). Beside it, the cost of
// cutting the same received bytes into commands alone, and of reading their
// items. Process CPU time counts the store's thread too; "peak_rss_MB" is the
// process's high-water mark when the benchmark ends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/AppDelegate.h"
#include "core/CommandStreamCutter.h"
#include "core/NetworkHandler.h"
#include "core/NotificationNames.h"
#include "core/UnpackParse.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "data/UsersManagerReplies.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessagingServer.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimWorld.h"
#include "BenchScratch.h"

namespace {

// The fixture is generated from these two sizes. synchronise waits for kUnits + 2 finish
// notifications, so a change to kUnits also moves its finish line: 200 units means 202 lists.
constexpr std::size_t kUsers = 20000;
constexpr std::size_t kUnits = 200;
// The fake server listens on this simulated address, and the client connects to the same host and
// port.
constexpr const char* kHost = "10.0.0.5";
constexpr std::uint16_t kPort = 6660;

// A decoder that returns no image for any file or name.
struct NoImages : data::ImageDecoder {
  data::ImageRef decodeFile(const std::filesystem::path&) const override { return nullptr; }
  data::ImageRef imageNamed(const std::string&) const override { return nullptr; }
};

// ru_maxrss holds the peak resident size, and dividing by 1024 turns kilobytes into megabytes:
// 524288 becomes 512.0.
double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The fixture is generated once, on the first call, and shared by every session and benchmark
// after that.
const peer::DirectoryFixture& organisation() {
  static const peer::DirectoryFixture fixture = peer::DirectoryFixture::generate(kUsers, kUnits);
  return fixture;
}

// One client, signed in and online, against a fake server serving the organisation.
struct Session {
  // The steps run in a fixed order. The account name is set before the store opens its folder, and
  // a failed open throws with the store's own error text. The server listens before the client
  // connects. The loop then runs until idle, so the connection is handled before the status goes
  // online and the send queue starts. The manager is built last, from members that already exist.
  explicit Session(const std::filesystem::path& root) : world(root / "config"), platform(world.platform()) {
    myUser.myUserInfo()->userAccount = "me";
    if (!store.initDatabaseInFolder(root / "me")) throw std::runtime_error(store.lastOpenError());
    server.listenOn(world.network, kHost, kPort);
    network.connectionToServer(kHost, kPort);
    world.loop.runUntilIdle();
    app.setUserStatus(core::UserStatusOnline);
    network.startCheckSendQueue();
    manager = std::make_unique<data::UsersManager>(platform, dispatcher, network, store, myUser, archive, prefs, images);
  }
  // The manager is released first. Until the destructor body ends, the network, store and other
  // members passed to its constructor all still exist.
  ~Session() {
    manager.reset();
    network.stopCheckSendQueue();
  }

  // Asks for the views and opens every unit as its parent's list completes;
  // answers the number of lists synchronised.
  std::size_t synchronise() {
    // Each finish notification carries the parent's id as a string. The handler then asks for the
    // user list of every unit under that parent, so units are requested level by level as their
    // parents complete.
    std::size_t listsDone = 0;
    auto token = world.notifications.observe(core::notifications::kLIMFinishNotification,
                                             [&](const platform::Notification& n) {
                                               ++listsDone;
                                               auto parent = *platform::objectAs<std::string>(n);
                                               for (const auto& unit : manager->getEnterpriseOrg(parent))
                                                 manager->prepareToGetUserListAndType(*unit->orgID, "2");
                                             });
    manager->prepareToGetDeptList();
    manager->prepareToGetRosterList();
    // The loop stops once every expected list has finished and nothing waits to be sent, or when
    // the limit is reached. In that second case the count returned can be below kUnits + 2.
    world.loop.runUntil([&] { return listsDone >= kUnits + 2 && network.queuedCount() == 0; },
                        platform::seconds(3600));
    return listsDone;
  }

  // Members are initialised in declaration order. world must stay first, because platform, network
  // and store take its parts. server must precede responder, which takes it.
  platform::sim::SimWorld world;
  platform::Platform platform;
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  data::QZDAO store{world.loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO")};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser};
  data::AppPrefsManager prefs;
  NoImages images;
  peer::FakeMessagingServer server;
  peer::DirectoryResponder responder{server, organisation()};
  std::unique_ptr<data::UsersManager> manager;
};

// The bytes the client receives during one synchronisation.
const std::string& receivedBytes() {
  // One full synchronisation runs once, in a scratch folder, and only the bytes the responder sent
  // are kept. The session and the folder are gone when the lambda returns.
  static const std::string bytes = [] {
    Scratch scratch;
    Session session(scratch.path);
    session.synchronise();
    return session.responder.sentBytes();
  }();
  return bytes;
}

void BM_SynchroniseOrganisation(benchmark::State& state) {
  std::size_t users = 0, lists = 0;
  // The fixture is generated before the loop, so the first iteration doesn't pay for it.
  organisation();
  for (auto _ : state) {
    // Building and tearing down the session and scratch folder are left out of the timing. users
    // and lists keep the values from the last iteration.
    state.PauseTiming();
    auto scratch = std::make_unique<Scratch>();
    auto session = std::make_unique<Session>(scratch->path);
    state.ResumeTiming();
    lists = session->synchronise();
    users = session->manager->usersDict().size();
    state.PauseTiming();
    session.reset();
    scratch.reset();
    state.ResumeTiming();
  }
  state.counters["users"] = static_cast<double>(users);
  state.counters["lists"] = static_cast<double>(lists);
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_SynchroniseOrganisation)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

void BM_CutReceivedBytesOnly(benchmark::State& state) {
  const std::string& bytes = receivedBytes();
  std::size_t commands = 0;
  for (auto _ : state) {
    // A new cutter and a zeroed count each pass, so no partial command carries over and the
    // counter reports a single pass.
    core::CommandStreamCutter cutter;
    commands = 0;
    cutter.parseDataStream(bytes, [&](core::KvxCommand& c) {
      ++commands;
      benchmark::DoNotOptimize(c);
    });
  }
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_CutReceivedBytesOnly)->Unit(benchmark::kMillisecond);

void BM_CutAndReadListItems(benchmark::State& state) {
  const std::string& bytes = receivedBytes();
  std::size_t items = 0;
  for (auto _ : state) {
    core::CommandStreamCutter cutter;
    items = 0;
    cutter.parseDataStream(bytes, [&](core::KvxCommand& c) {
      // Only "LIM" commands are read. An item counts when the reply yields a user or a unit.
      if (c.GetParam(0) != std::string("LIM")) return;
      auto item = data::replies::readListItem(c);
      if (item && (item->user || item->unit)) ++items;
      benchmark::DoNotOptimize(item);
    });
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_CutAndReadListItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
