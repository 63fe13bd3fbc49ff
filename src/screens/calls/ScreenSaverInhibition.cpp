/*
 * Each live instance adds one to a shared count and, when a service was set, starts an inhibition
 * through it and keeps the returned release for its destructor. The service and the count are
 * function-local statics.
 */
#include "screens/calls/ScreenSaverInhibition.h"

namespace screens {

namespace {
// Main thread only, as every view.
ScreenSaverInhibition::Service& service() {
  static ScreenSaverInhibition::Service s;
  return s;
}
int& count() {
  static int n = 0;
  return n;
}
}  // namespace

void ScreenSaverInhibition::setService(Service s) { service() = std::move(s); }

ScreenSaverInhibition::ScreenSaverInhibition() {
  ++count();
  // An instance made before setService, or with no service set, keeps an empty release, so its
  // destruction only lowers the count.
  if (service()) release_ = service()();
}

ScreenSaverInhibition::~ScreenSaverInhibition() {
  --count();
  if (release_) release_();
}

int ScreenSaverInhibition::active() { return count(); }

}  // namespace screens
