#pragma once
#include <QPointer>
#include <functional>

#include "data/IncomingCallPresenter.h"
#include "screens/calls/RTCViewController.h"

class QWidget;

namespace screens {

// Puts an incoming-call screen over the window for each invitation the
// conversation manager shows (any other content, such as the directory's
// "calling" details reply, shows nothing). It goes over the window itself,
// not inside whatever screen is presented when the call comes: a screen
// that closes later (a search overlay that goes with its picker) does not
// take the call with it. The call ends when it is over or with the account
// (the window closes its overlays).
class IncomingCallScreens : public data::IncomingCallPresenter {
 public:
  IncomingCallScreens(std::function<QWidget*()> window, std::function<RTCViewController::Services()> services)
      : window_(std::move(window)), services_(std::move(services)) {}

  bool presentIncomingCall(const data::IncomingCall& call) override;

  // The newest incoming-call screen while it is there.
  RTCViewController* current() const { return current_; }

 private:
  std::function<QWidget*()> window_;
  std::function<RTCViewController::Services()> services_;
  QPointer<RTCViewController> current_;
};

}  // namespace screens
