#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RunLoop.h"

namespace platform {

struct Notification {
  std::string name;
  std::any object;  // what each name carries is documented beside its constant
};

class NotificationCenter;

// Keeps an observation alive; the observer is removed when the token goes.
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&&) noexcept = default;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }
  void reset();
  explicit operator bool() const { return static_cast<bool>(entry_); }

 private:
  friend class NotificationCenter;
  struct Entry;
  std::shared_ptr<Entry> entry_;
  std::weak_ptr<void> centre_;
};

// Synchronous notifications: a post calls every observer of the name, in
// registration order, on the posting thread, before it returns. Removing an
// observer (even itself) during a post is safe: a removed observer is not
// called again.
//
// With a main loop, observers registered on the main thread run on the main
// thread only: a post from another thread hands them the notification
// through the main loop, and whether they were removed meanwhile is checked
// there. So an observer removed on the main thread is never called once its
// removal has returned, and no removal waits for another thread. Observers
// registered on other threads are called on the posting thread, as without
// a main loop (they must not touch what the main thread may destroy).
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  // Without a main loop every observer is called on the posting thread.
  NotificationCenter();
  explicit NotificationCenter(RunLoop& mainLoop);
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  [[nodiscard]] ObserverToken observe(std::string name, Handler handler);
  void post(const std::string& name, std::any object = {});
  std::size_t observerCount(const std::string& name) const;

 private:
  friend class ObserverToken;
  struct State;
  std::shared_ptr<State> state_;
};

// Reads a notification's object as T, or nullptr when it holds another type.
template <typename T>
const T* objectAs(const Notification& n) {
  return std::any_cast<T>(&n.object);
}

}  // namespace platform
