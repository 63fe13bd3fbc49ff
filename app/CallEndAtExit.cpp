#include "app/CallEndAtExit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "app/ClientRoot.h"

namespace app {

bool turnLoopUntil(platform::RunLoop& loop, const LoopTurn& turn, const std::function<bool()>& done,
                   platform::Duration limit) {
  const platform::TimePoint end = loop.now() + limit;
  while (!done()) {
    if (loop.now() >= end) return false;
    turn(end);
  }
  return true;
}

bool endCallAtExit(ClientRoot& root, const LoopTurn& turn, platform::Duration limit) {
  if (!root.calls().sdk().endCall()) return false;
  // The hang-up's "AVEnd" is queued: it goes out now, while the link is up;
  // "stop" went on the call server's socket as the call ended.
  auto& link = root.networkHandler();
  link.flushSendQueue();
  turnLoopUntil(link.runLoop(), turn, [&link] { return link.bytesToWrite() == 0; }, limit);
  return true;
}

LoopTurn qtLoopTurn(platform::RunLoop& loop) {
  return [&loop](platform::TimePoint until) {
    // The timer makes sure the wait for events ends by `until`.
    const auto wake = loop.schedule(std::max(platform::Duration(0), until - loop.now()), [] {});
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    loop.cancel(wake);
  };
}

}  // namespace app
