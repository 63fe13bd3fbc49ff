#include "peer/MessageRelay.h"

#include <algorithm>
#include <cctype>

namespace peer {

namespace {
// The account part of an address, letter case aside.
std::string accountKey(const std::string& address) {
  std::string key = address.substr(0, address.find('@'));
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key;
}
}  // namespace

void MessageRelay::add(int client, FakeMessagingSession& session, FakeMessageCenter& center) {
  clients_[client] = {&session, &center};
  center.onClientMessage = [this, client](const core::KvxCommand& command) { relay(client, command); };
}

void MessageRelay::remove(int client) {
  auto it = clients_.find(client);
  if (it == clients_.end()) return;
  it->second.center->onClientMessage = nullptr;
  clients_.erase(it);
}

void MessageRelay::relay(int from, const core::KvxCommand& command) {
  auto sender = clients_.find(from);
  if (sender == clients_.end() || sender->second.session->loggedInAccount().empty()) return;
  const std::string receiver = accountKey(command.GetArg(1).value_or(""));
  auto target = std::find_if(clients_.begin(), clients_.end(), [&](const auto& entry) {
    return entry.first != from && accountKey(entry.second.session->loggedInAccount()) == receiver;
  });
  if (receiver.empty() || target == clients_.end()) return;
  auto prop = [&](const char* name, const std::string& fallback = std::string()) {
    for (const auto& [key, value] : command.dicProperty) {
      std::string lower = key;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      if (lower == name) return value;
    }
    return fallback;
  };
  PeerMessage m;
  m.id = "R" + std::to_string(++relayed_);
  m.ack = "ACK-" + m.id;
  m.dataPath = "/data/" + m.id;
  m.wireType = prop("msgtype", "0");
  m.sender = accountKey(sender->second.session->loggedInAccount());
  m.senderName = prop("sendername", m.sender);
  m.contentType = prop("content-type", "Text/Text");
  m.receiveUsers = prop("receive-users");
  m.talkid = prop("talkid");
  m.subject = prop("subject");
  m.body = command.content;
  target->second.center->deliver(m);
}

}  // namespace peer
