#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CipherKeys.h"
#include "core/CommandStreamCutter.h"
#include "core/Encrypt.h"
#include "core/KvxCommand.h"
#include "core/RequestFields.h"
#include "peer/MessageRelay.h"

namespace peer {

// One connection to the relaying fake messaging server that talks the wire
// directly, as another account's program would: for tests in which a second
// account acts while the program watches.
class WireClient {
 public:
  explicit WireClient(MessageRelay& relay) : relay(relay), id(relay.connect(wire).id) {}

  void send(const core::KvxCommand& command) {
    if (auto* client = relay.client(id)) client->server.onBytes(command.textForm(false, core::PercentEscaping::Doubled));
  }
  void logIn(const std::string& account, const std::string& password = "demo") {
    send(core::makeCommand("USR", {"L", "ATEN", account,
                                   core::Encrypt().encrypt(password, core::kPasswordKeyString).value_or("")}));
  }
  void end() {
    wire->open = false;
    relay.disconnected(id);
  }
  // Every command received since the last look.
  std::vector<core::KvxCommand> received() {
    std::vector<core::KvxCommand> commands;
    const std::string bytes = std::exchange(wire->out, std::string());
    core::CommandStreamCutter cutter("test");
    cutter.parseDataStream(bytes, [&](core::KvxCommand& c) { commands.push_back(c); });
    return commands;
  }

  struct Wire : PeerLink {
    std::string out;
    bool open = true;
    void send(const std::string& bytes) override { out += bytes; }
    void close() override { open = false; }
    bool isOpen() const override { return open; }
  };

  MessageRelay& relay;
  std::shared_ptr<Wire> wire = std::make_shared<Wire>();
  const int id;
};

}  // namespace peer
