#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  NotificationCenter();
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
