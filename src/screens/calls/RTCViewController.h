#pragma once
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/NotificationCenter.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdkDelegate.h"
#include "screens/calls/CallViews.h"
#include "screens/calls/IncomingCallModel.h"
#include "ui/Screen.h"
#include "ui/WindowOverlay.h"

namespace screens {

// The incoming-call screen, laid over the window when an invitation
// arrives. Its own view shows nothing: once the call server took the
// registration the SDK's call screen comes over the window with the views
// this screen hands out (the incoming-call view, then the video or audio
// view). Its decisions are the model's; it leaves (stops observing, goes
// from the window and is deleted) when the call is over, or when the account
// ends (the window closes its overlays): the call then ends as a hang-up.
class RTCViewController : public ui::Screen,
                          public rtcsdk::RTCSdkDelegate,
                          public rtcsdk::CallPresenter,
                          public ReceiveDelegate,
                          public HangUpVideoDelegate,
                          public hangUpAudioDelegate,
                          public ui::WindowOverlay {
  Q_OBJECT
 public:
  struct Services {
    IncomingCallModel::Services call;
    platform::NotificationCenter& notifications;
    std::function<QImage(const std::string& account)> avatarPicture;
    // The person's name in the directory, none when it holds no record of the account.
    std::function<std::optional<std::string>(const std::string& account)> displayName;
  };

  RTCViewController(const data::IncomingCall& call, Services services, QWidget* parent = nullptr);
  ~RTCViewController() override;

  IncomingCallModel& model() { return model_; }
  QWidget* shownCallScreen() const { return callScreen_; }

  // The first appearance starts the call.
  void viewWillAppear(bool animated) override;

  // RTCSdkDelegate
  void closedCall(const std::optional<std::string>& reason) override;
  void endCallForApp() override { model_.abandon(); }
  // The inviter's name as the views show it: the directory's, else the sender name.
  std::string callerName() const;
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override;
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override;
  // This screen never places a call.
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool audioOnly) override;
  // CallPresenter
  void presentCallScreen(rtcsdk::CallViewController& screen) override;
  void dismissCallScreen() override;
  // The views' buttons.
  void receiveAction() override { model_.accept(); }
  void refuseAction() override { model_.refuse(); }
  void hangUpVideo() override { model_.hangUp(); }
  void hangUpAudio() override { model_.hangUp(); }
  // WindowOverlay: the account ends, and the call with it.
  void closeOverlay() override;

 signals:
  // The call is over and the screen leaves.
  void left();

 private:
  void leave();

  Services services_;
  IncomingCallModel model_;
  platform::ObserverToken avEnd_;
  QPointer<QWidget> callScreen_;
  bool started_ = false;
  bool leaving_ = false;
};

}  // namespace screens
