#pragma once
#include <memory>
#include <string>

#include "peer/DirectoryResponder.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"

namespace peer {

// One connection of the relaying fake messaging server: its own server end,
// login session and message traffic, and its view of the directory that all
// connections share (none without a directory).
struct RelayClient {
  explicit RelayClient(int clientId) : id(clientId) {}
  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  const int id;
  FakeMessagingServer server;
  FakeMessagingSession session{server};
  FakeMessageCenter center{server};
  std::unique_ptr<DirectoryResponder> directory;
  // The account (by the relay's key) logged in on this connection; empty
  // before a login and after the connection ended.
  std::string account;
};

}  // namespace peer
