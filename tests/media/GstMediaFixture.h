#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "data/ArchiveManager.h"
#include "data/MyUserManager.h"
#include "platform/gst/GstMedia.h"
#include "platform/qt/QtRunLoop.h"
#include "support/TempDir.h"
#include "support/qt/SpinUntil.h"

namespace gstmediatest {

// Test sources standing in for the microphone and the camera.
// A 440 Hz sine at half of full scale (its level is -9 dB), 0.1 s a buffer;
// `buffers` of them, or endless with 0.
inline std::string toneSource(bool live, int buffers) {
  return std::string("audiotestsrc wave=sine freq=440 volume=0.5 samplesperbuffer=4410 is-live=") +
         (live ? "true" : "false") + (buffers > 0 ? " num-buffers=" + std::to_string(buffers) : "") +
         " ! audio/x-raw,rate=44100,channels=2";
}
// Colour bars of 160 x 120 (small, so the encoder is quick under the
// sanitizers) at 30 pictures a second; `frames` of them, or endless with 0.
inline constexpr int kBarsWidth = 160;
inline constexpr int kBarsHeight = 120;
inline std::string barsSource(bool live, int frames) {
  return std::string("videotestsrc pattern=smpte is-live=") + (live ? "true" : "false") +
         (frames > 0 ? " num-buffers=" + std::to_string(frames) : "") + " ! video/x-raw,width=" +
         std::to_string(kBarsWidth) + ",height=" + std::to_string(kBarsHeight) + ",framerate=30/1";
}
// Takes sound as fast as it comes.
inline constexpr const char* kQuickSpeaker = "fakesink sync=false";

// A pipeline's step (a state change, its end, a file written): one still
// not done after this has hung. It bounds the wait and measures nothing.
inline constexpr std::chrono::milliseconds kStepHang{15000};

// Signed in as "alice" with the account's folders, on Qt's run loop.
class GstMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    myUser.myUserInfo()->userAccount = "alice";
    ASSERT_TRUE(archive.prepareAccountFolders());
  }
  std::filesystem::path fileFolder() const { return *archive.absoluteFilePath(); }
  // Runs the event loop until `done` holds; bounded, it measures nothing.
  static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kStepHang) {
    return testsupport::spinEventLoopUntil(done, limit);
  }

  testsupport::ScopedXdgHome xdg;
  platform::qt::QtRunLoop loop;
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, xdg.dataHome()};
};

}  // namespace gstmediatest
