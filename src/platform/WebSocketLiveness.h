#pragma once
#include <functional>

#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace platform {

// How long a WebSocket may stay quiet before it pings, and then how long
// the ping may go unanswered.
struct LivenessIntervals {
  Duration quiet = Duration(15000);
  Duration answerLimit = Duration(15000);
};

// Keeps an open WebSocket honest: after the quiet interval without any frame
// from the server it sends a ping, and when the answer limit passes without any
// frame or pong the socket is taken for dead (a peer gone silently, a
// network that swallows everything without closing). Both the Qt and the
// simulated socket use it, on their run loop's clock.
class WebSocketLiveness {
 public:
  using Intervals = LivenessIntervals;

  WebSocketLiveness(RunLoop& loop, std::function<void()> ping, std::function<void()> dead,
                    Intervals intervals = {});

  // The socket opened, or a frame or pong came: the quiet time starts again.
  void heard();
  // The socket ended or closed: nothing more is watched.
  void stop();

 private:
  Timer timer_;
  Intervals intervals_;
  std::function<void()> ping_;
  std::function<void()> dead_;
};

}  // namespace platform
