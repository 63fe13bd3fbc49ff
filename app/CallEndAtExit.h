#pragma once
#include <functional>

#include "platform/Clock.h"
#include "platform/RunLoop.h"

namespace app {

class ClientRoot;

// How long the program lets a running call's end leave when it quits.
inline constexpr platform::Duration kCallEndAtExitWait = platform::seconds(1);

// One turn of the program's event loop: runs what is due, waiting for new
// work at most until the given time on the loop's clock.
using LoopTurn = std::function<void(platform::TimePoint until)>;

// Turns the loop until `done` holds or `limit` has passed on its clock.
bool turnLoopUntil(platform::RunLoop& loop, const LoopTurn& turn, const std::function<bool()>& done,
                   platform::Duration limit);

// A call still running when the program quits ends as the user's hang-up:
// "AVEnd" to the peer over the messaging link, "stop" on the call server's
// socket. The loop then turns until the messaging link has taken every byte
// or `limit` has passed. False when no call ran (no wait).
bool endCallAtExit(ClientRoot& root, const LoopTurn& turn, platform::Duration limit = kCallEndAtExitWait);

// The Qt event loop's turn, woken by a timer at `until` at the latest.
LoopTurn qtLoopTurn(platform::RunLoop& loop);

}  // namespace app
