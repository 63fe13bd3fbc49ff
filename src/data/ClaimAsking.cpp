#include "data/ClaimAsking.h"

namespace data {

void ClaimAsking::start(platform::DelayedCalls& timers, Ask ask, Decided decided) {
  std::shared_ptr<ClaimAsking> asking(new ClaimAsking(timers, std::move(ask), std::move(decided)));
  asking->askNow();
}

void ClaimAsking::askNow() {
  if (done_) return;
  ++asked_;
  ask_([self = shared_from_this()](Verdict verdict) { self->answered(verdict); });
}

void ClaimAsking::answered(Verdict verdict) {
  if (done_) return;
  ++answers_;
  if (verdict != Verdict::NotYet) return decide(verdict == Verdict::Confirmed);
  if (answers_ == 1) {
    // The later asks count from the first answer.
    for (const auto delay : kAskAgainAfter)
      timers_.after(delay, [self = shared_from_this()] { self->askNow(); });
    return;
  }
  // The answer to the last ask: nothing more will tell.
  if (answers_ == kAskAgainAfter.size() + 1) decide(false);
}

void ClaimAsking::decide(bool confirmed) {
  done_ = true;
  auto decided = std::move(decided_);
  decided_ = nullptr;
  if (decided) decided(confirmed);
}

}  // namespace data
