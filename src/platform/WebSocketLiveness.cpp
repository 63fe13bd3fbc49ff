#include "platform/WebSocketLiveness.h"

namespace platform {

WebSocketLiveness::WebSocketLiveness(RunLoop& loop, std::function<void()> ping, std::function<void()> dead)
    : timer_(loop), ping_(std::move(ping)), dead_(std::move(dead)) {}

void WebSocketLiveness::heard() {
  timer_.start(kQuiet, false, [this] {
    ping_();
    timer_.start(kAnswerLimit, false, [this] {
      stop();
      dead_();
    });
  });
}

void WebSocketLiveness::stop() { timer_.stop(); }

}  // namespace platform
