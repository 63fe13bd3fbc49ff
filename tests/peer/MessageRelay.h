#pragma once
#include <map>
#include <string>

#include "core/KvxCommand.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingSession.h"

namespace peer {

// Several clients of one fake messaging server, each on its own connection:
// a chat or call-control message one of them sends reaches the client
// logged in as its receiver, from the sender's account, as the server would
// deliver it ("NTE" then "RCM"). A message for an account nobody is logged
// in as is dropped.
class MessageRelay {
 public:
  void add(int client, FakeMessagingSession& session, FakeMessageCenter& center);
  void remove(int client);
  // `command` is the "MSG" the client sent.
  void relay(int from, const core::KvxCommand& command);
  int relayed() const { return relayed_; }

 private:
  struct Client {
    FakeMessagingSession* session;
    FakeMessageCenter* center;
  };
  std::map<int, Client> clients_;
  int relayed_ = 0;
};

}  // namespace peer
