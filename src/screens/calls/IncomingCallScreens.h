#pragma once
#include <QPointer>
#include <functional>

#include "data/IncomingCallPresenter.h"
#include "screens/calls/RTCViewController.h"

namespace screens {

// Puts an incoming-call screen over the top screen for each invitation the
// conversation manager shows (any other content, such as the directory's
// "calling" details reply, shows nothing).
class IncomingCallScreens : public data::IncomingCallPresenter {
 public:
  IncomingCallScreens(std::function<ui::Screen*()> topScreen, std::function<RTCViewController::Services()> services)
      : topScreen_(std::move(topScreen)), services_(std::move(services)) {}

  bool presentIncomingCall(const data::IncomingCall& call) override;

  // The newest incoming-call screen while it is there.
  RTCViewController* current() const { return current_; }

 private:
  std::function<ui::Screen*()> topScreen_;
  std::function<RTCViewController::Services()> services_;
  QPointer<RTCViewController> current_;
};

}  // namespace screens
