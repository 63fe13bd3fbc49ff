#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace data {

// Decides a claim a received message makes about a group (a member was
// removed, the group was renamed or dissolved) by asking the server's
// lists. The server may apply the change a moment after the message
// reached us (its sender's command leaves after the message), so a list
// that does not show it yet is asked for again 1, 3 and 10 s after the
// first answer; the claim is dropped when the last of these answers does
// not show it either. Each ask must be answered by a request sent no
// earlier than the ask itself.
class ClaimAsking : public std::enable_shared_from_this<ClaimAsking> {
 public:
  enum class Verdict {
    Confirmed,  // the list shows the change
    NotYet,     // the list does not show it (yet)
    Refused,    // the claim can never hold: dropped without asking again
  };
  using Answered = std::function<void(Verdict)>;
  // Sends (or joins) a request sent no earlier than now; `answered` gets
  // the verdict on its answer (never, when the answer never comes).
  using Ask = std::function<void(Answered answered)>;
  using Decided = std::function<void(bool confirmed)>;

  static constexpr std::array<platform::Duration, 3> kAskAgainAfter{platform::Duration(1000), platform::Duration(3000),
                                                                   platform::Duration(10000)};

  // Asks at once. `timers` runs the later asks; cancelling them (with the
  // questions waiting for answers) ends the asking undecided.
  static void start(platform::DelayedCalls& timers, Ask ask, Decided decided);

 private:
  ClaimAsking(platform::DelayedCalls& timers, Ask ask, Decided decided)
      : timers_(timers), ask_(std::move(ask)), decided_(std::move(decided)) {}
  void askNow();
  void answered(Verdict verdict);
  void decide(bool confirmed);

  platform::DelayedCalls& timers_;
  Ask ask_;
  Decided decided_;
  std::size_t asked_ = 0;
  std::size_t answers_ = 0;
  bool done_ = false;
};

}  // namespace data
