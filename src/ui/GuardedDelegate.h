#pragma once
#include <QObject>
#include <QPointer>

namespace ui {

// A delegate (an interface a screen or view implements) held by something
// that does not own it and may outlive it, such as an overlay presented for
// a screen or a screen pushed over it: once the object behind the delegate
// has gone, it reads as null. A delegate that is no QObject cannot tell when
// it goes and is held as given (an object the holder owns itself).
template <class T>
class GuardedDelegate {
 public:
  GuardedDelegate() = default;
  GuardedDelegate(T* delegate) { *this = delegate; }  // NOLINT(google-explicit-constructor): set as a pointer is
  GuardedDelegate& operator=(T* delegate) {
    delegate_ = delegate;
    object_ = dynamic_cast<QObject*>(delegate);
    guarded_ = object_ != nullptr;
    return *this;
  }

  T* get() const { return guarded_ && !object_ ? nullptr : delegate_; }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor): read as the pointer it stands for
  T* operator->() const { return get(); }

 private:
  T* delegate_ = nullptr;
  QPointer<QObject> object_;
  bool guarded_ = false;
};

}  // namespace ui
