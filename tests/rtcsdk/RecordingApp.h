#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestCallScreen.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdkDelegate.h"

namespace rtcsdktest {

// A view that says which request made it, and writes down what it was shown.
struct NamedView : rtcsdk::RTCVideoView {
  explicit NamedView(std::string n, std::function<void(const platform::VideoFrame&)> far = {})
      : name(std::move(n)), onRemote(std::move(far)) {}
  void showCallStatus(const std::string& text) override { statuses.push_back(text); }
  void showLocalVideo(const platform::VideoFrame& frame) override { localFrames.push_back(frame.width); }
  void showRemoteVideo(const platform::VideoFrame& frame) override {
    remoteFrames.push_back(frame.width);
    if (onRemote) onRemote(frame);
  }
  std::string name;
  std::function<void(const platform::VideoFrame&)> onRemote;
  std::vector<std::string> statuses;
  std::vector<int> localFrames, remoteFrames;  // the widths shown
};

// The app's side of a call: the SDK's delegate (views and the end of the
// call, written down) and the screen the call screen is presented over
// (presenting loads the call screen).
class RecordingApp : public rtcsdk::RTCSdkDelegate, public rtcsdk::CallPresenter {
 public:
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return view("video"); }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return view("audio"); }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool audioOnly) override {
    return view(audioOnly ? "calling audio" : "calling video");
  }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool audioOnly) override {
    return view(audioOnly ? "callee audio" : "callee video");
  }
  void closedCall(const std::optional<std::string>& reason) override {
    closed.push_back(reason ? *reason : std::string("(none)"));
  }
  void presentCallScreen(rtcsdk::CallViewController& screen) override {
    ++presented;
    screen.load();
  }
  void dismissCallScreen() override { ++dismissed; }

  std::vector<std::string> closed;  // the reasons heard, in order
  std::vector<std::string> views;   // the views asked for, in order
  int presented = 0;
  int dismissed = 0;
  // The far pictures the views show, as they come.
  std::function<void(const platform::VideoFrame&)> remotePictures;

 private:
  std::unique_ptr<rtcsdk::RTCVideoView> view(const std::string& name) {
    views.push_back(name);
    return std::make_unique<NamedView>(name, [this](const platform::VideoFrame& frame) {
      if (remotePictures) remotePictures(frame);
    });
  }
};

}  // namespace rtcsdktest
