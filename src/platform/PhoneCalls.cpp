#include "platform/PhoneCalls.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/RunLoop.h"

namespace platform {

struct PhoneCallCenter::Listener {
  RunLoop& loop;
  // Read and written on the loop's thread only.
  Handler handler;
};

namespace {

// The live centres; each entry dies with its centre.
std::mutex gMutex;
std::vector<std::weak_ptr<PhoneCallCenter::Listener>>& listeners() {
  static std::vector<std::weak_ptr<PhoneCallCenter::Listener>> all;
  return all;
}

}  // namespace

PhoneCallCenter::PhoneCallCenter(RunLoop& loop) : listener_(std::make_shared<Listener>(Listener{loop, {}})) {
  std::lock_guard lock(gMutex);
  auto& all = listeners();
  std::erase_if(all, [](const auto& weak) { return weak.expired(); });
  all.push_back(listener_);
}

PhoneCallCenter::~PhoneCallCenter() {
  std::lock_guard lock(gMutex);
  auto& all = listeners();
  std::erase_if(all, [this](const auto& weak) { return weak.expired() || weak.lock() == listener_; });
}

void PhoneCallCenter::setCallEventHandler(Handler handler) { listener_->handler = std::move(handler); }

void PhoneCallCenter::callEventOccurred(PhoneCallState state) {
  std::vector<std::shared_ptr<Listener>> live;
  {
    std::lock_guard lock(gMutex);
    for (const auto& weak : listeners())
      if (auto listener = weak.lock()) live.push_back(std::move(listener));
  }
  for (const auto& listener : live) {
    // The centre may go before the post runs; the weak reference says so.
    listener->loop.post([weak = std::weak_ptr<Listener>(listener), state] {
      if (auto l = weak.lock(); l && l->handler) l->handler(state);
    });
  }
}

}  // namespace platform
