#pragma once
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "core/CmdHelper.h"

namespace screens {

// One profile request through CmdHelper that always ends: `accepted` runs
// on the reply whatever became of the screen (the server has taken the
// change), then `ended(true, 0)` while `screen` lives; an "ERR" naming the
// verb gives `ended(false, code)`, no reply within the time-out
// `ended(false, 0)`.
template <typename S>
void sendProfileRequest(const core::KvxCommand& command, S* screen, std::function<void()> accepted,
                        std::function<void(S&, bool, std::int64_t)> ended) {
  auto helper = core::CmdHelper::initWithRequest(command);
  QPointer<S> self(screen);
  helper->setResponseBlock([self, accepted, ended](const core::KvxCommand&) {
    if (accepted) accepted();
    if (self) ended(*self, true, 0);
  });
  helper->setErrorBlock([self, ended](const core::CmdError& error) {
    if (self) ended(*self, false, error.code);
  });
  helper->setTimeoutBlock([self, ended] {
    if (self) ended(*self, false, 0);
  });
  helper->send();
}

}  // namespace screens
