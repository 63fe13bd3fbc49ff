#pragma once
// The fake messaging server for one client on Qt's loopback, in the test
// process: the program logs in over a real socket; the test delivers the
// peer's messages and reads what the program sent.
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"

namespace rtcmediatest {

class LoopbackMessaging {
 public:
  LoopbackMessaging();
  ~LoopbackMessaging();
  // The port it listens on (127.0.0.1).
  int port() const { return listener_.serverPort(); }

  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};

 private:
  class Link;
  QTcpServer listener_;
  std::shared_ptr<Link> link_;
};

}  // namespace rtcmediatest
