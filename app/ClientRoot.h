#pragma once
#include "core/AppDelegate.h"
#include "core/SharedInstance.h"
#include "platform/Platform.h"

namespace app {

// The composition root of the client's logic: owns one instance of every
// process-wide manager, built on the platform it is given (Qt in the program,
// simulated in tests), and registers their class accessors while it lives.
class ClientRoot {
 public:
  explicit ClientRoot(platform::Platform platform);
  ~ClientRoot();
  ClientRoot(const ClientRoot&) = delete;
  ClientRoot& operator=(const ClientRoot&) = delete;

  platform::Platform& platform() { return platform_; }
  core::AppDelegate& appDelegate() { return appDelegate_; }

 private:
  platform::Platform platform_;
  core::AppDelegate appDelegate_;
  core::SharedInstance<core::AppDelegate>::Registration appDelegateRegistration_{&appDelegate_};
};

}  // namespace app
