#pragma once
#include <string>
#include <vector>

#include "rtcsdk/TransportChannel.h"

namespace rtcsdktest {

// A transport the test drives by hand: it records what the call attempt
// asks of it and delivers codes and messages to its delegate at once.
class FakeTransport : public rtcsdk::CallTransport {
 public:
  bool initWithURL(const std::string& u, rtcsdk::TransportDelegate* d) override {
    url = u;
    delegate = d;
    if (!exists) {
      exists = true;
      ++connectionsOpened;
    }
    return true;
  }
  bool close() override {
    exists = false;
    ++closes;
    return true;
  }
  bool sendMessage(const std::string& text) override {
    sent.push_back(text);
    return true;
  }

  void open() { delegate->onTransportCode(rtcsdk::kTransportOpened); }
  void code(int c) { delegate->onTransportCode(c); }
  void deliver(const std::string& text) { delegate->onTransportMessage(text); }

  std::string url;
  rtcsdk::TransportDelegate* delegate = nullptr;
  bool exists = false;
  int connectionsOpened = 0;
  int closes = 0;
  std::vector<std::string> sent;
};

}  // namespace rtcsdktest
