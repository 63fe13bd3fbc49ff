/*
 * Drives one timer through two phases: the quiet interval ends in a ping and arms the answer
 * limit, whose end stops watching and reports the socket dead; each heard() restarts the first
 * phase.
 */
#include "platform/WebSocketLiveness.h"

namespace platform {

WebSocketLiveness::WebSocketLiveness(RunLoop& loop, std::function<void()> ping, std::function<void()> dead,
                                     Intervals intervals)
    : timer_(loop), intervals_(intervals), ping_(std::move(ping)), dead_(std::move(dead)) {}

void WebSocketLiveness::heard() {
  timer_.start(intervals_.quiet, false, [this] {
    ping_();
    timer_.start(intervals_.answerLimit, false, [this] {
      stop();
      dead_();
    });
  });
}

void WebSocketLiveness::stop() { timer_.stop(); }

}  // namespace platform
