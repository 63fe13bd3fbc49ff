#pragma once
#include <functional>
#include <memory>

namespace platform {

class RunLoop;

enum class PhoneCallState { Dialing, Incoming, Connected, Disconnected };

// The phone's call-state events (a call coming in, a call ending). The
// desktop has no phone line of its own: the events come only through
// `callEventOccurred`, which a test or a bridge to a softphone calls, from
// any thread. Each live centre hears them on its run loop's thread, so its
// handler runs with the screens.
class PhoneCallCenter {
 public:
  using Handler = std::function<void(PhoneCallState)>;

  explicit PhoneCallCenter(RunLoop& loop);
  ~PhoneCallCenter();
  PhoneCallCenter(const PhoneCallCenter&) = delete;
  PhoneCallCenter& operator=(const PhoneCallCenter&) = delete;

  void setCallEventHandler(Handler handler);

  // Tells every live centre. Safe from any thread.
  static void callEventOccurred(PhoneCallState state);

  // What the centre leaves behind for events under way (internal).
  struct Listener;

 private:
  std::shared_ptr<Listener> listener_;
};

}  // namespace platform
