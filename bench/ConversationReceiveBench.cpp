// Receiving a burst of messages: the server's notices and message replies
// arrive on the messaging connection, are cut and dispatched, the manager
// asks for each message ("RCM", "ACK"), reads its body, files it, stores it
// and tells its observers. Beside it, the store's share alone: the same
// number of messages filed straight into the store the way the manager does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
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
#include "platform/sim/SimWorld.h"
#include "BenchScratch.h"

namespace {

struct NoDirectory : data::ConversationDirectory {
  void confirmGroupControl(const GroupControlClaim&, std::function<void(bool)> decided) override { decided(false); }
  std::vector<data::VkfBodyWriter::Member> groupMembers(const std::string&) const override { return {}; }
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
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}}};
  data::ConversationManager manager{world.loop, world.notifications, dispatcher, network, app, store, myUser,
                                    prefs, archive, directory, media};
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

void BM_ReceiveBurstThroughManager(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  std::string notices, replies;
  for (std::int64_t i = 0; i < n; ++i) {
    notices += wire(peer::FakeMessageCenter::notice(message(i)));
    replies += wire(peer::FakeMessageCenter::messageReply(message(i)));
  }
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    auto client = std::make_unique<Client>(scratch.path);
    state.ResumeTiming();
    client->server.sendNow(notices);
    client->world.loop.runUntilIdle();
    client->server.sendNow(replies);
    client->world.loop.runUntilIdle();
    state.PauseTiming();
    if (client->network.queuedCount() != static_cast<std::size_t>(2 * n)) state.SkipWithError("requests missing");
    std::int64_t stored = 0;
    for (int s = 0; s < 10; ++s) stored += client->store.numOfMessageWithConID("user" + std::to_string(s));
    if (stored != n) state.SkipWithError("messages missing");
    client.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReceiveBurstThroughManager)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime()->Iterations(3);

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

}  // namespace

BENCHMARK_MAIN();
