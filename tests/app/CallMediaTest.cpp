// Which sources the program's calls use, from the setting.
#include <gtest/gtest.h>

#include "app/CallMedia.h"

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
      {"ball", true, "videotestsrc is-live=true pattern=ball", "freq=440"},
      {"ball:660", true, "videotestsrc is-live=true pattern=ball", "freq=660"},
      {"snow:x1", true, "videotestsrc is-live=true pattern=snow", "freq=440"},
      {":660", true, "videotestsrc is-live=true pattern=smpte", "freq=660"},
      // A name that would add elements to the pipeline is not taken.
      {"ball ! fakesink", true, "videotestsrc is-live=true pattern=smpte", "freq=440"},
      {"ball:-5", true, "videotestsrc is-live=true pattern=ball", "freq=440"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(absent)");
    auto sources = app::CallMedia::testSourcesFrom(c.setting);
    ASSERT_EQ(sources.has_value(), c.test);
    if (!sources) continue;
    EXPECT_EQ(sources->camera, c.camera);
    EXPECT_TRUE(sources->microphone.ends_with(c.microphoneEnd)) << sources->microphone;
  }
}
