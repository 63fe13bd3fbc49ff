/*
 * Keeps, for each verb, one `Line`: the single helper waiting for its reply and a FIFO of helpers
 * behind it. `enqueue` appends a helper and starts it when none is waiting. Each helper calls
 * `finished` when its wait ends, and `startNext` then starts the next one, skipping those already
 * ended. A `Line` is erased once nothing is waiting or queued. The queue registers with the
 * network handler on construction, and every connection end cancels all held helpers.
 */
#include "core/CmdHelperQueue.h"

#include <vector>

#include "core/CmdHelper.h"

namespace core {

CmdHelperQueue::CmdHelperQueue(NetworkHandler& network) : network_(network) {
  network_.registerNetworkDelegate(this);
}

CmdHelperQueue::~CmdHelperQueue() { network_.unregisterNetworkDelegate(this); }

void CmdHelperQueue::enqueue(std::shared_ptr<CmdHelper> helper) {
  if (!helper) return;
  // Copied, because the helper is moved away before the last use of its verb.
  const std::string verb = helper->request().cmdName;
  Line& line = lines_[verb];
  line.queued.push_back(std::move(helper));
  // For example, a first "CHI" starts at once, while a second one stays in `queued` until the
  // first finishes.
  if (!line.waiting) startNext(verb);
}

void CmdHelperQueue::startNext(const std::string& verb) {
  auto it = lines_.find(verb);
  if (it == lines_.end() || it->second.waiting) return;
  // One cancelled while it was queued is passed over.
  while (!it->second.queued.empty() && it->second.queued.front()->hasEnded()) it->second.queued.pop_front();
  if (it->second.queued.empty()) {
    lines_.erase(it);
    return;
  }
  auto next = std::move(it->second.queued.front());
  it->second.queued.pop_front();
  // Recorded before `start()`, so a `finished` reached from inside `start()` finds this helper as
  // the waiting one.
  it->second.waiting = next;
  next->start();
}

void CmdHelperQueue::finished(const CmdHelper& helper) {
  const std::string& verb = helper.request().cmdName;
  auto it = lines_.find(verb);
  // A helper that is not the waiting one is ignored. This covers one cancelled while still queued,
  // whose `leaveQueue` also leads here.
  if (it == lines_.end() || it->second.waiting.get() != &helper) return;
  it->second.waiting.reset();
  startNext(verb);
}

void CmdHelperQueue::cancelAll() {
  // Taken out first: a cancelled request's block may queue a new one.
  std::vector<std::shared_ptr<CmdHelper>> ended;
  for (auto& [verb, line] : lines_) {
    if (line.waiting) ended.push_back(std::move(line.waiting));
    for (auto& queued : line.queued) ended.push_back(std::move(queued));
  }
  // The cancelled helpers' `finished` calls then find no line and return. Any requests their
  // blocks enqueue start in fresh lines.
  lines_.clear();
  for (auto& helper : ended) helper->cancel();
}

std::size_t CmdHelperQueue::queuedCount(const std::string& verb) const {
  auto it = lines_.find(verb);
  return it == lines_.end() ? 0 : it->second.queued.size();
}

bool CmdHelperQueue::isWaiting(const std::string& verb) const {
  auto it = lines_.find(verb);
  return it != lines_.end() && it->second.waiting;
}

}  // namespace core
