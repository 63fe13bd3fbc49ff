#pragma once
#include <cassert>

namespace core {

// Backs the class accessors of the process-wide managers
// (`ConnectionManager::sharedManager()`...). The composition root owns each
// manager and registers it here for its lifetime; tests build a fresh root
// per test, so nothing survives from one test to the next.
template <typename T>
class SharedInstance {
 public:
  static T* get() { return instance_; }
  static T& require() {
    assert(instance_ && "the composition root has not made this manager");
    return *instance_;
  }

  // Registers `object` while the registration lives.
  class Registration {
   public:
    explicit Registration(T* object) : previous_(instance_) { instance_ = object; }
    ~Registration() { instance_ = previous_; }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    T* previous_;
  };

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace core
