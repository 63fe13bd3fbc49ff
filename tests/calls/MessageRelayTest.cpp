// The demo's relaying messaging server: what one client sends reaches the
// client logged in as its receiver, and nobody else.
#include <gtest/gtest.h>

#include "core/CipherKeys.h"
#include "core/Encrypt.h"
#include "core/KvxCommand.h"
#include "core/RequestFields.h"
#include "data/CallControl.h"
#include "data/ChatPacker.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "peer/MessageRelay.h"

namespace {

struct Wire : peer::PeerLink {
  std::string out;
  void send(const std::string& bytes) override { out += bytes; }
  void close() override {}
  bool isOpen() const override { return true; }
};

// One client of the relay, talking the wire directly.
struct Client {
  explicit Client(const std::vector<peer::FakeAccount>& accounts) {
    for (const auto& a : accounts) session.addAccount(a);
    server.accept(wire);
  }
  void send(const core::KvxCommand& command) { server.onBytes(command.textForm(false, core::PercentEscaping::Doubled)); }
  void logIn(const std::string& account, const std::string& password) {
    send(core::makeCommand("USR", {"L", "ATEN", account,
                                   core::Encrypt().encrypt(password, core::kPasswordKeyString).value_or("")}));
  }
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  std::shared_ptr<Wire> wire = std::make_shared<Wire>();
};

}  // namespace

TEST(MessageRelay, AMessageReachesTheClientLoggedInAsItsReceiverFromTheSendersAccount) {
  const std::vector<peer::FakeAccount> accounts = {{"demo", "demo", "1001", "Demo"}, {"bob", "demo", "1003", "Bob"}};
  Client demo(accounts), bob(accounts), stranger(accounts);
  peer::MessageRelay relay;
  relay.add(1, demo.session, demo.center);
  relay.add(2, bob.session, bob.center);
  relay.add(3, stranger.session, stranger.center);
  demo.logIn("demo", "demo");
  bob.logIn("BOB", "demo");
  ASSERT_EQ(demo.session.loggedInAccount(), "demo");
  ASSERT_EQ(bob.session.loggedInAccount(), "BOB");
  bob.wire->out.clear();
  stranger.wire->out.clear();

  const std::string invitation = data::CallControl::requestContent(true, "0123456789ABCDEF0123456789ABCDEF");
  demo.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("bob", std::string("demo"), invitation)));
  EXPECT_EQ(relay.relayed(), 1);
  EXPECT_NE(bob.wire->out.find("NTE NMSG R1 demo"), std::string::npos) << bob.wire->out;
  EXPECT_NE(bob.wire->out.find("msgtype:10086"), std::string::npos) << bob.wire->out;
  EXPECT_TRUE(stranger.wire->out.empty()) << "only the receiver hears of it";

  // The receiver fetches it: the content as sent, from the sender's account.
  bob.send(core::makeCommand("RCM", {"R1"}));
  EXPECT_NE(bob.wire->out.find("\n\n" + invitation), std::string::npos) << bob.wire->out;
  EXPECT_NE(bob.wire->out.find("sender:demo"), std::string::npos) << bob.wire->out;

  // Nobody logged in as the receiver, or a client not logged in: nothing.
  demo.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("carol", std::string("demo"), invitation)));
  stranger.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("bob", std::string("x"), invitation)));
  EXPECT_EQ(relay.relayed(), 1);
  relay.remove(2);
  demo.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("bob", std::string("demo"), invitation)));
  EXPECT_EQ(relay.relayed(), 1) << "a client that left gets nothing";
}
