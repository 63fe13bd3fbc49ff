/*
 * Observers live as shared entries in one shared State; each token holds its entry strongly and
 * the State only weakly, so a token that outlives its centre resets without touching anything.
 * observe appends under the State's mutex, and post copies the matching entries under that lock,
 * then calls them without it, so handlers may observe or remove freely. When a main loop is set,
 * entries registered on the main thread are never called inline by a post from another thread:
 * they are batched and handed to the loop, which checks each removed flag again just before
 * calling.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform {

struct ObserverToken::Entry {
  std::string name;
  NotificationCenter::Handler handler;
  // Atomic because remove sets it under the mutex while post reads it without the lock, possibly
  // on another thread.
  std::atomic<bool> removed{false};
  bool onMainThread = false;  // registered there: called there only
};

struct NotificationCenter::State {
  RunLoop* mainLoop = nullptr;
  mutable std::recursive_mutex mutex;
  std::vector<std::shared_ptr<ObserverToken::Entry>> entries;

  void remove(const std::shared_ptr<ObserverToken::Entry>& entry) {
    std::lock_guard lock(mutex);
    // Marked before erasing, so a post that already copied this entry into its targets sees the
    // flag and skips it.
    entry->removed = true;
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
  }
};

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    // The self check matters: resetting first on a self-move would remove this very observer and
    // leave the token empty.
    reset();
    entry_ = std::move(other.entry_);
    centre_ = std::move(other.centre_);
  }
  return *this;
}

void ObserverToken::reset() {
  if (!entry_) return;
  // The lock fails once the NotificationCenter and its State are gone; the entry is then simply
  // dropped. The cast holds because observe only ever stores a State here.
  if (auto centre = centre_.lock()) {
    std::static_pointer_cast<NotificationCenter::State>(centre)->remove(entry_);
  }
  entry_.reset();
  centre_.reset();
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::NotificationCenter(RunLoop& mainLoop) : state_(std::make_shared<State>()) {
  state_->mainLoop = &mainLoop;
}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::observe(std::string name, Handler handler) {
  auto entry = std::make_shared<ObserverToken::Entry>();
  entry->name = std::move(name);
  entry->handler = std::move(handler);
  // Fixed at registration; without a main loop it is false, so the entry is always called inline.
  entry->onMainThread = state_->mainLoop && state_->mainLoop->isMainThread();
  {
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(entry);
  }
  ObserverToken token;
  token.entry_ = entry;
  token.centre_ = state_;
  return token;
}

void NotificationCenter::post(const std::string& name, std::any object) {
  std::vector<std::shared_ptr<ObserverToken::Entry>> targets;
  {
    std::lock_guard lock(state_->mutex);
    for (auto& e : state_->entries)
      if (e->name == name) targets.push_back(e);
  }
  Notification note{name, std::move(object)};
  // False when posting on the main thread, so main-thread observers are then called inline in
  // registration order with the rest.
  const bool offMain = state_->mainLoop && !state_->mainLoop->isMainThread();
  std::vector<std::shared_ptr<ObserverToken::Entry>> forMain;
  for (auto& e : targets) {
    if (offMain && e->onMainThread) {
      forMain.push_back(e);
      continue;
    }
    // Checked per entry because an earlier handler in this same post may have removed a later one.
    if (e->removed) continue;
    auto handler = e->handler;  // the observer may remove itself while running
    handler(note);
  }
  if (forMain.empty()) return;
  // The main thread's observers, in their order, each unless removed by the
  // time the main loop gets there. Only the main thread removes them, so
  // none can be removed while it runs.
  state_->mainLoop->post([forMain = std::move(forMain), note = std::move(note)] {
    for (auto& e : forMain) {
      if (e->removed) continue;
      auto handler = e->handler;
      handler(note);
    }
  });
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  return static_cast<std::size_t>(
      std::count_if(state_->entries.begin(), state_->entries.end(), [&](auto& e) { return e->name == name; }));
}

}  // namespace platform
