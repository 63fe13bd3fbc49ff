/*
 * Keeps each named line of requests in arrival order in a deque inside a map, numbering every
 * request from a counter that starts at 1, so numbers also order requests across lines. `add`
 * queues a request, `sendReady` lets out the front request of a waited line and starts its timer,
 * and the two timer callbacks first give it up and then drop it. `answer`, `answerVerb` and
 * `takeAll` take entries out; each single removal goes through `take`, which calls `sendReady` so
 * the line's next waited request leaves. Timers find their entry by line name and number, so an
 * entry answered meanwhile is simply not found.
 */
#include "data/OperationLines.h"

#include <algorithm>

#include "platform/Logger.h"

namespace data {

OperationLines::OperationLines(platform::RunLoop& loop, Send send, GivenUp givenUp)
    : send_(std::move(send)), givenUp_(std::move(givenUp)), waits_(loop) {}

std::uint64_t OperationLines::add(const std::string& line, core::KvxCommand command, OptionalText subject,
                                  platform::Duration wait) {
  const std::uint64_t number = next_++;
  Entry entry;
  entry.operation = {command.cmdName, std::move(subject), number, false};
  entry.wait = wait;
  if (wait <= platform::Duration::zero()) {
    // Out at once; the server's order is the line's.
    entry.sent = true;
    lines_[line].push_back(std::move(entry));
    send_(std::move(command));
    return number;
  }
  // Held here until it reaches the front of its line.
  entry.command = std::move(command);
  lines_[line].push_back(std::move(entry));
  sendReady(line);
  return number;
}

void OperationLines::sendReady(const std::string& name) {
  auto it = lines_.find(name);
  if (it == lines_.end()) return;
  // Erasing an emptied line keeps the map free of names nothing waits on.
  if (it->second.empty()) {
    lines_.erase(it);
    return;
  }
  Entry& front = it->second.front();
  // A front already out, whether waited or sent at once, holds back the rest of the line until it
  // is taken.
  if (front.sent || !front.command) return;
  front.sent = true;
  core::KvxCommand command = std::move(*front.command);
  front.command.reset();
  const std::uint64_t number = front.operation.number;
  // The timer keeps only the name and number, never a pointer, since the entry may be taken before
  // it fires.
  waits_.after(front.wait, [this, name, number] { firstWaitEnded(name, number); });
  send_(std::move(command));
}

OperationLines::Entry* OperationLines::find(const std::string& name, std::uint64_t number) {
  auto it = lines_.find(name);
  if (it == lines_.end()) return nullptr;
  for (auto& entry : it->second)
    if (entry.operation.number == number) return &entry;
  return nullptr;
}

void OperationLines::firstWaitEnded(const std::string& name, std::uint64_t number) {
  Entry* entry = find(name, number);
  // Nothing happens when the entry was answered meanwhile or was already given up.
  if (!entry || !entry->sent || entry->operation.givenUp) return;
  entry->operation.givenUp = true;
  // It keeps its place for as long again: the answer, when it comes, is its own.
  waits_.after(entry->wait, [this, name, number] { secondWaitEnded(name, number); });
  // Copied first, so the callback gets its own value whatever it does to the lines.
  const Operation operation = entry->operation;
  LOG_WARN("directory: a \"" << operation.verb << "\" got no answer in time");
  givenUp_(operation);
}

void OperationLines::secondWaitEnded(const std::string& name, std::uint64_t number) {
  auto it = lines_.find(name);
  if (it == lines_.end()) return;
  auto entry = std::find_if(it->second.begin(), it->second.end(),
                            [number](const Entry& e) { return e.operation.number == number; });
  // Absent when its late answer has already taken it.
  if (entry == it->second.end()) return;
  LOG_INFO("directory: the \"" << entry->operation.verb << "\" given up leaves its line unanswered");
  take(it->second, entry, name);
}

OperationLines::Operation OperationLines::take(Line& line, Line::iterator entry, const std::string& name) {
  Operation operation = std::move(entry->operation);
  line.erase(entry);
  sendReady(name);
  return operation;
}

std::optional<OperationLines::Operation> OperationLines::answer(const std::string& line) {
  auto it = lines_.find(line);
  if (it == lines_.end()) return std::nullopt;
  // Unsent entries never match: a reply answers only a request that went out.
  auto entry = std::find_if(it->second.begin(), it->second.end(), [](const Entry& e) { return e.sent; });
  if (entry == it->second.end()) return std::nullopt;
  return take(it->second, entry, line);
}

std::optional<OperationLines::Operation> OperationLines::answerVerb(const std::string& verb) {
  const std::string* oldestLine = nullptr;
  std::uint64_t oldest = 0;
  for (const auto& [name, line] : lines_)
    for (const auto& entry : line) {
      if (!entry.sent || entry.operation.verb != verb) continue;
      // Each line's first matching sent entry is its oldest, so the rest of that line is skipped.
      // Across lines the smallest number wins, e.g. #2 in line B over #3 in line A.
      if (!oldestLine || entry.operation.number < oldest) {
        oldestLine = &name;
        oldest = entry.operation.number;
      }
      break;
    }
  if (!oldestLine) return std::nullopt;
  // Copied because `take` may erase the emptied line, and with it the key that `oldestLine` points
  // to.
  const std::string name = *oldestLine;
  Line& line = lines_[name];
  auto entry = std::find_if(line.begin(), line.end(), [&](const Entry& e) { return e.operation.number == oldest; });
  return take(line, entry, name);
}

std::vector<OperationLines::Operation> OperationLines::takeAll() {
  // Cancelled first, so no wait fires for an entry handed back here.
  waits_.cancelAll();
  auto lines = std::move(lines_);
  lines_.clear();
  std::vector<Operation> all;
  // The result is ordered by line name, then by position within each line, not by number across
  // lines.
  for (auto& [name, line] : lines)
    for (auto& entry : line) all.push_back(std::move(entry.operation));
  return all;
}

bool OperationLines::waitsFor(const std::string& verb) const {
  for (const auto& [name, line] : lines_)
    for (const auto& entry : line)
      if (entry.operation.verb == verb) return true;
  return false;
}

std::size_t OperationLines::waiting(const std::string& line) const {
  auto it = lines_.find(line);
  return it == lines_.end() ? 0 : it->second.size();
}

}  // namespace data
