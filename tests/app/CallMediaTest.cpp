// Which sources the program's calls use, from the setting.
#include <gtest/gtest.h>

#include "app/CallMedia.h"

// Each case gives the setting (null when absent), whether test sources result, the expected camera
// and the expected end of the microphone. The part before the colon picks the pattern and the part
// after it picks the tone. An unusable part falls back to smpte or 440: "snow:x1" keeps snow at
// 440, ":660" gives smpte at 660, and "ball:-5" keeps ball at 440.
TEST(CallMedia, TheSettingNamesTheTestPatternAndToneOrNothing) {
  struct Case {
    const char* setting;
    bool test;
    std::string camera;
    std::string microphoneEnd;
  };
  const Case cases[] = {
      {nullptr, false, "", ""},
      {"", false, "", ""},
      {"ball", true, "videotestsrc is-live=true do-timestamp=true pattern=ball", "freq=440"},
      {"ball:660", true, "videotestsrc is-live=true do-timestamp=true pattern=ball", "freq=660"},
      {"snow:x1", true, "videotestsrc is-live=true do-timestamp=true pattern=snow", "freq=440"},
      {":660", true, "videotestsrc is-live=true do-timestamp=true pattern=smpte", "freq=660"},
      // A name that would add elements to the pipeline is not taken.
      {"ball ! fakesink", true, "videotestsrc is-live=true do-timestamp=true pattern=smpte", "freq=440"},
      {"ball:-5", true, "videotestsrc is-live=true do-timestamp=true pattern=ball", "freq=440"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(absent)");
    // Only the microphone's end is compared, because its element chain before the frequency is not
    // fixed by these cases.
    auto sources = app::CallMedia::testSourcesFrom(c.setting);
    ASSERT_EQ(sources.has_value(), c.test);
    if (!sources) continue;
    EXPECT_EQ(sources->camera, c.camera);
    EXPECT_TRUE(sources->microphone.ends_with(c.microphoneEnd)) << sources->microphone;
  }
}

TEST(CallMedia, TheDevicesGiveTheSourcesAndWhatIsMissingStaysEmpty) {
  using platform::gst::DesktopDevices;
  using platform::gst::GstCallSources;
  // An empty snapshot gives no camera or microphone and a fakesink speaker with sync off.
  const GstCallSources none = GstCallSources::fromDevices({});
  EXPECT_EQ(none.camera, "") << "black pictures";
  EXPECT_EQ(none.microphone, "") << "silence";
  EXPECT_EQ(none.speaker, "fakesink sync=false");
  DesktopDevices::Snapshot devices;
  // With two camera paths, the first becomes the camera and the second becomes the second camera.
  devices.cameraPaths = {"/dev/video0", "/dev/video2"};
  devices.microphone = true;
  devices.speaker = true;
  const GstCallSources all = GstCallSources::fromDevices(devices);
  EXPECT_EQ(all.camera, "v4l2src device=/dev/video0");
  EXPECT_EQ(all.secondCamera, "v4l2src device=/dev/video2");
  EXPECT_EQ(all.microphone, "autoaudiosrc");
  EXPECT_EQ(all.speaker, "autoaudiosink");
  // A path carrying a pipeline link leaves the camera empty, not the path with its link cut off.
  devices.cameraPaths = {"/dev/video0 ! filesink location=/tmp/x"};
  EXPECT_EQ(GstCallSources::fromDevices(devices).camera, "") << "a path that would add elements is not taken";
}
