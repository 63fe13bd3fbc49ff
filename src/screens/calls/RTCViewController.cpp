#include "screens/calls/RTCViewController.h"

#include "core/NotificationNames.h"
#include "rtcsdk/RTCSdk.h"
#include "screens/calls/CallScreenPlacement.h"
#include "ui/Label.h"
#include "ui/ProgressNotice.h"

namespace screens {

RTCViewController::RTCViewController(const data::IncomingCall& call, Services services, QWidget* parent)
    : ui::Screen(parent), services_(std::move(services)), model_(call, services_.call) {
  // The screen itself shows nothing and lets taps through to the screen below.
  setBackgroundColor(Qt::transparent);
  setUserInteractionEnabled(false);
  model_.onOver = [this] { leave(); };
  model_.onNotice = [this](const std::string& text) {
    if (QWidget* shown = window()) ui::ProgressNotice::showError(QString::fromStdString(text), 1.0, shown);
  };
}

std::string RTCViewController::callerName() const {
  if (services_.displayName)
    if (auto name = services_.displayName(model_.caller()); name && !name->empty()) return *name;
  return model_.callerName();
}

RTCViewController::~RTCViewController() {
  // Going while the call runs (the window closes): the call ends as a hang-up.
  model_.onOver = nullptr;
  model_.onNotice = nullptr;
  model_.abandon();
  dismissCallScreen();
  services_.call.sdk.resignDelegate(this);
  services_.call.sdk.resignPresenter(this);
}

// Observed from the start to the end of the call, whatever covers the screen.
void RTCViewController::viewWillAppear(bool) {
  if (started_) return;
  started_ = true;
  avEnd_ = services_.notifications.observe(core::notifications::kAVEnd,
                                           [this](const platform::Notification&) { model_.remoteEnded(); });
  model_.start(this, this);
}

void RTCViewController::closedCall(const std::optional<std::string>& reason) { model_.sdkClosed(reason); }

std::unique_ptr<rtcsdk::CallView> RTCViewController::requestRTCCalleeView(bool audioOnly) {
  auto view = std::make_unique<CalleeView>();
  view->myDelegate = this;
  if (services_.avatarPicture) view->remoteAvatar = services_.avatarPicture(model_.caller());
  view->audioOnly = audioOnly;
  view->nameLabel()->setText(QString::fromStdString(callerName()));
  return view;
}

std::unique_ptr<rtcsdk::RTCVideoView> RTCViewController::requestRTCVideoView() {
  auto view = std::make_unique<VideoCallView>();
  view->caller = QString::fromStdString(model_.caller());
  view->myDelegate = this;
  return view;
}

std::unique_ptr<rtcsdk::CallView> RTCViewController::requestRTCAudioView() {
  auto view = std::make_unique<AudioCallView>();
  view->caller = QString::fromStdString(model_.caller());
  if (services_.avatarPicture) {
    view->remoteAvatar = services_.avatarPicture(model_.caller());
    view->directoryAvatar = [pictures = services_.avatarPicture](const QString& account) {
      return pictures(account.toStdString());
    };
  }
  view->nameLabel()->setText(QString::fromStdString(callerName()));
  view->myDelegate = this;
  return view;
}

void RTCViewController::presentCallScreen(rtcsdk::CallViewController& screen) {
  placeCallScreen(this, screen, callScreen_);
}

void RTCViewController::dismissCallScreen() { takeAwayCallScreen(callScreen_); }

void RTCViewController::closeOverlay() {
  // Refused before an acceptance, hung up after it, while the peer can still hear it.
  model_.abandon();
  leave();
}

void RTCViewController::leave() {
  if (leaving_) return;
  leaving_ = true;
  avEnd_ = {};
  dismissCallScreen();
  services_.call.sdk.resignDelegate(this);
  services_.call.sdk.resignPresenter(this);
  if (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
  removeFromParentViewController();
  hide();
  emit left();
  // The SDK may still be on the stack (its close reached this screen).
  deleteLater();
}

}  // namespace screens
