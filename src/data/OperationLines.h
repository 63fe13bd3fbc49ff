#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "data/RecordTypes.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace data {

// The directory's group and contact operations waiting for their replies.
// The server answers the requests of a verb in order, and neither its
// replies nor its refusals ("ERR") name the request, so each request waits
// in a line: the reply answers the line's oldest request sent. A line is
// named by the caller (a verb, or a verb and what its reply names, as the
// view type of "NEV"); a refusal names only the verb and answers the
// oldest request of the verb's lines.
//
// A line with a wait has one request out at a time. One not answered
// within the wait is given up (its caller is told) and waits as long again,
// so a late answer is still its own; only when that answer comes, or the
// second wait ends, does the next request of the line go out. A lost reply
// so costs its own request and never answers a later one. Main thread only.
class OperationLines {
 public:
  struct Operation {
    std::string verb;
    OptionalText subject;  // what the caller names it by
    std::uint64_t number = 0;
    // Not answered in time: its failure was told, and its late answer only
    // refreshes what it changed.
    bool givenUp = false;
  };
  using Send = std::function<void(core::KvxCommand command)>;
  using GivenUp = std::function<void(const Operation& operation)>;

  OperationLines(platform::RunLoop& loop, Send send, GivenUp givenUp);
  OperationLines(const OperationLines&) = delete;
  OperationLines& operator=(const OperationLines&) = delete;

  // Queues the request at the end of `line` and answers its number. Without
  // a wait it goes out at once and waits until answered or taken; with one,
  // once no earlier request of the line is out.
  std::uint64_t add(const std::string& line, core::KvxCommand command, OptionalText subject,
                    platform::Duration wait = platform::Duration::zero());
  // The oldest request of the line that went out, taken out: the reply answers it.
  std::optional<Operation> answer(const std::string& line);
  // The oldest request out of any line of the verb, taken out.
  std::optional<Operation> answerVerb(const std::string& verb);
  // Every request, out or not, taken out; no wait runs any more.
  std::vector<Operation> takeAll();
  // Whether a request of the verb waits, out or not.
  bool waitsFor(const std::string& verb) const;
  // The requests of the line that wait, out or not.
  std::size_t waiting(const std::string& line) const;

 private:
  struct Entry {
    Operation operation;
    std::optional<core::KvxCommand> command;  // kept until it goes out
    platform::Duration wait = platform::Duration::zero();
    bool sent = false;
  };
  using Line = std::deque<Entry>;

  Operation take(Line& line, Line::iterator entry, const std::string& name);
  // Sends what the line may send now.
  void sendReady(const std::string& name);
  void firstWaitEnded(const std::string& name, std::uint64_t number);
  void secondWaitEnded(const std::string& name, std::uint64_t number);
  Entry* find(const std::string& name, std::uint64_t number);

  Send send_;
  GivenUp givenUp_;
  std::map<std::string, Line> lines_;
  std::uint64_t next_ = 1;
  platform::DelayedCalls waits_;
};

}  // namespace data
