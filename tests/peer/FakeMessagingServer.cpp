/*
 * Runs a scripted fake server whose transport callbacks (accept, onBytes, onClosed) and script
 * builders all end by calling advance, which walks the step list from next_ until a step cannot
 * run yet. Received bytes are cut into commands and recorded. Each command then goes to
 * onReceived, to the one handler for its verb, and to every watcher, before any expect step looks
 * at it. listenOn wires all this to the simulated network and stores the closures that refuse and
 * listen steps call. A wait step holds advance until its scheduled task clears waiting_, and
 * alive_ lets that task notice the server is gone.
 */
#include "peer/FakeMessagingServer.h"

#include "peer/SimPeerLink.h"
#include "platform/Text.h"
#include "platform/sim/SimNetwork.h"

namespace peer {

FakeMessagingServer::~FakeMessagingServer() {
  // Each side's callbacks capture this, so those of sides still alive are cleared here, or later
  // data would reach a destroyed server.
  for (auto& weak : simSides_)
    if (auto side = weak.lock()) {
      side->onData = nullptr;
      side->onClientClosed = nullptr;
    }
  // After a refuse step the server is already not listening, so stopping again is skipped.
  if (stopListening && !refusing_) stopListening();
}

void FakeMessagingServer::listenOn(platform::sim::SimNetwork& network, std::string host, std::uint16_t port) {
  // The same closure serves the first listen and every later listen step, so each accepted
  // connection is wired identically.
  auto acceptSide = [this](std::shared_ptr<platform::sim::SimServerSide> side) {
    // Only weak pointers are kept, so the server never extends a side's lifetime.
    simSides_.push_back(side);
    side->onData = [this](const std::string& bytes) { onBytes(bytes); };
    side->onClientClosed = [this] { onClosed(); };
    accept(std::make_shared<SimPeerLink>(side));
  };
  network.listen(host, port, acceptSide);
  // These closures hold the network by reference, so the network must outlive any refuse or listen
  // step and the destructor.
  stopListening = [&network, host, port] { network.stopListening(host, port); };
  startListening = [&network, host, port, acceptSide] { network.listen(host, port, acceptSide); };
  // Only listenOn sets schedule here; without it wait steps are skipped.
  schedule = simSchedule(network);
}

std::shared_ptr<platform::sim::SimServerSide> FakeMessagingServer::latestSimSide() const {
  // Null when nothing was accepted yet or the latest side has already been destroyed.
  return simSides_.empty() ? nullptr : simSides_.back().lock();
}

std::string wireText(const core::KvxCommand& command) {
  return command.textForm(false, core::PercentEscaping::Doubled);
}

bool sameAccount(const std::string& a, const std::string& b) {
  // Only ASCII letters are folded, so "Alice" and "ALICE" match.
  return platform::toLowerAscii(a) == platform::toLowerAscii(b);
}

FakeMessagingServer& FakeMessagingServer::expect(const std::string& verb) {
  // Each builder appends its step and calls advance at once, so a step that can already run (a
  // send while connected) runs before the call returns.
  steps_.push_back({ScriptStep::Kind::Expect, verb});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::send(const std::string& bytes) {
  steps_.push_back({ScriptStep::Kind::Send, bytes});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::sendCommand(const core::KvxCommand& command) {
  return send(wireText(command));
}

FakeMessagingServer& FakeMessagingServer::close() {
  steps_.push_back({ScriptStep::Kind::Close, {}});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::reset() {
  steps_.push_back({ScriptStep::Kind::Reset, {}});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::refuse() {
  steps_.push_back({ScriptStep::Kind::Refuse, {}});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::listen() {
  steps_.push_back({ScriptStep::Kind::Listen, {}});
  advance();
  return *this;
}

FakeMessagingServer& FakeMessagingServer::wait(double seconds) {
  steps_.push_back({ScriptStep::Kind::Wait, {}, seconds});
  advance();
  return *this;
}

void FakeMessagingServer::loadScript(const std::string& text) {
  // Parsed steps go after any already queued, and the script resumes once for the whole batch.
  for (auto& step : parseScript(text)) steps_.push_back(std::move(step));
  advance();
}

void FakeMessagingServer::onCommand(const std::string& verb, std::function<void(const core::KvxCommand&)> handler) {
  // One handler per verb: a second registration replaces the first.
  handlers_[verb] = std::move(handler);
}

void FakeMessagingServer::watchCommand(const std::string& verb,
                                       std::function<void(const core::KvxCommand&)> watcher) {
  // Unlike handlers, watchers accumulate, all called in registration order per verb.
  watchers_.emplace(verb, std::move(watcher));
}

bool FakeMessagingServer::sendNow(const std::string& bytes) {
  if (!isConnected()) return false;
  link_->send(bytes);
  return true;
}

std::vector<std::string> FakeMessagingServer::receivedVerbs() const {
  std::vector<std::string> verbs;
  for (const auto& c : received_) verbs.push_back(c.cmdName);
  return verbs;
}

void FakeMessagingServer::accept(std::shared_ptr<PeerLink> link) {
  // A new connection replaces the old link; the cutter is reset so a partial command from the
  // previous stream is never joined to new bytes.
  link_ = std::move(link);
  cutter_.reset();
  ++connections_;
  // Lets send steps that were waiting for a connection run now.
  advance();
}

void FakeMessagingServer::onBytes(const std::string& bytes) {
  receivedBytes_ += bytes;
  cutter_.parseDataStream(bytes, [this](core::KvxCommand& command) {
    // The verb travels as the first array parameter, so it becomes cmdName when present.
    if (!command.arrayParam.empty()) command.cmdName = command.arrayParam.front();
    received_.push_back(std::move(command));
    // Watchers read through the index because anything the handler triggers may append to
    // received_, and a reallocating push_back would leave c dangling.
    const std::size_t index = received_.size() - 1;
    const core::KvxCommand& c = received_.back();
    if (onReceived) onReceived(c);
    // Each handler and watcher gets its own copy of the command.
    if (auto it = handlers_.find(c.cmdName); it != handlers_.end()) it->second(core::KvxCommand(c));
    auto [first, last] = watchers_.equal_range(received_[index].cmdName);
    for (auto it = first; it != last; ++it) it->second(core::KvxCommand(received_[index]));
  });
  // Runs once after the whole chunk is cut, so expect steps see every command it held.
  advance();
}

// The link is kept; isConnected relies on the link reporting itself closed.
void FakeMessagingServer::onClosed() { cutter_.reset(); }

void FakeMessagingServer::advance() {
  // advancing_ stops reentry when a step synchronously causes more bytes or a connection; the
  // outer loop picks up whatever that added.
  if (advancing_ || waiting_) return;
  advancing_ = true;
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    if (step.kind == ScriptStep::Kind::Expect) {
      // Scans forward from consumed_, skipping non-matching commands for good: with received [CCL,
      // USR] and expect "USR" at consumed_ 0, i becomes 1 and consumed_ 2, so a later expect "CCL"
      // cannot match that CCL.
      std::size_t i = consumed_;
      while (i < received_.size() && received_[i].cmdName != step.argument) ++i;
      // Breaking without ++next_ keeps this step current, to be retried on the next advance.
      if (i == received_.size()) break;
      consumed_ = i + 1;
    } else if (step.kind == ScriptStep::Kind::Send) {
      if (!isConnected()) break;
      link_->send(step.argument);
    } else if (step.kind == ScriptStep::Kind::Close || step.kind == ScriptStep::Kind::Reset) {
      if (!isConnected()) break;
      if (step.kind == ScriptStep::Kind::Close)
        link_->close();
      else
        link_->reset();
    } else if (step.kind == ScriptStep::Kind::Refuse) {
      // Refuse and listen run whether or not a client is connected.
      refusing_ = true;
      if (stopListening) stopListening();
    } else if (step.kind == ScriptStep::Kind::Listen) {
      refusing_ = false;
      if (startListening) startListening();
    } else if (step.kind == ScriptStep::Kind::Wait && schedule) {
      // Incremented here because the break skips the loop's own increment.
      ++next_;
      waiting_ = true;
      // The task may fire after the server is destroyed; alive_ dies with it, so the weak copy
      // then reports expired and this is never touched.
      std::weak_ptr<int> alive = alive_;
      schedule(step.seconds, [this, alive] {
        if (alive.expired()) return;
        waiting_ = false;
        advance();
      });
      break;
    }
    ++next_;
  }
  advancing_ = false;
}

}  // namespace peer
