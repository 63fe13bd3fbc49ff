#pragma once
#include <functional>
#include <memory>
#include <string>

#include "peer/FakeMessagingServer.h"
#include "platform/sim/SimNetwork.h"

namespace peer {

// The server's end of one connection on the simulated network.
class SimPeerLink : public PeerLink {
 public:
  explicit SimPeerLink(std::shared_ptr<platform::sim::SimServerSide> side) : side_(std::move(side)) {}
  void send(const std::string& bytes) override { side_->send(bytes); }
  void close() override { side_->close(); }
  void reset() override { side_->drop(platform::DisconnectCause::Reset); }
  bool isOpen() const override { return side_->isOpen(); }

 private:
  std::shared_ptr<platform::sim::SimServerSide> side_;
};

// Runs a task that many seconds later on the simulated network's loop.
inline std::function<void(double, std::function<void()>)> simSchedule(platform::sim::SimNetwork& network) {
  return [&network](double seconds, std::function<void()> task) {
    network.loop().schedule(platform::Duration(static_cast<std::int64_t>(seconds * 1000)), std::move(task));
  };
}

}  // namespace peer
