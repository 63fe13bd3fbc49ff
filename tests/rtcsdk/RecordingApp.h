#pragma once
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
  explicit NamedView(std::string n) : name(std::move(n)) {}
  void showCallStatus(const std::string& text) override { statuses.push_back(text); }
  void showLocalVideo(const platform::VideoFrame& frame) override { localFrames.push_back(frame.width); }
  void showRemoteVideo(const platform::VideoFrame& frame) override { remoteFrames.push_back(frame.width); }
  std::string name;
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

 private:
  std::unique_ptr<rtcsdk::RTCVideoView> view(const std::string& name) {
    views.push_back(name);
    return std::make_unique<NamedView>(name);
  }
};

}  // namespace rtcsdktest
