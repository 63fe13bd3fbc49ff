/*
 * Supplies the multimedia manager on the simulated world, ready for tests, and two delegates that
 * turn every recorder and player callback into a text line, so that tests compare whole sequences.
 * MediaTest builds the temporary home, the world, the user, the archive and the manager. In SetUp
 * it signs in as alice, makes the account's folders and hands both delegates to the manager. The
 * manager's alert callback appends to alerts, and the manager is given the world's pool. run
 * advances the simulated loop by simulated seconds, and settle runs it until idle.
 */
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FakePictures.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "platform/sim/SimWorld.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"

namespace mediatest {

namespace sim = platform::sim;

// Writes every recorder callback as a line: "start", "progress 3 -12.5",
// "stop", "short", "long", "cancel", "fail", "success <name> <guid> <seconds>".
struct RecordingRecoder : data::RecoderDelegate {
  // Every callback is kept, in the order received.
  std::vector<std::string> calls;
  void didStartRecord() override { calls.push_back("start"); }
  // The power prints in ostringstream's default format, so -12.5 shows as "-12.5".
  void recordSoundProgress(int seconds, float power) override {
    std::ostringstream line;
    line << "progress " << seconds << " " << power;
    calls.push_back(line.str());
  }
  void didStopRecord() override { calls.push_back("stop"); }
  void recordDurationShort() override { calls.push_back("short"); }
  void recordDurationLong() override { calls.push_back("long"); }
  void recordCancel() override { calls.push_back("cancel"); }
  void recordFail() override { calls.push_back("fail"); }
  void recordSuccessWithFileName(const std::string& fileName, const std::string& guid, double duration) override {
    std::ostringstream line;
    line << "success " << fileName << " " << guid << " " << duration;
    calls.push_back(line.str());
  }
  // The calls that are not progress reports.
  std::vector<std::string> outcomes() const {
    // rfind("progress", 0) returns 0 only when the line starts with "progress", so this keeps
    // everything else; progress() below uses the same test to keep the opposite set.
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("progress", 0) != 0) out.push_back(c);
    return out;
  }
  std::vector<std::string> progress() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("progress", 0) == 0) out.push_back(c);
    return out;
  }
};

// "start <content>", "stop <content>", "fail <content>" by the message's content.
struct RecordingPlayer : data::PlayerDelegate {
  std::vector<std::string> calls;
  // A message without content is named "?".
  static std::string name(const std::shared_ptr<data::Message>& m) { return m->content.value_or("?"); }
  void recorderDidStartPlay(const std::shared_ptr<data::Message>& m) override { calls.push_back("start " + name(m)); }
  void recorderDidStopPlay(const std::shared_ptr<data::Message>& m) override { calls.push_back("stop " + name(m)); }
  void recorderDidFailPlay(const std::shared_ptr<data::Message>& m) override { calls.push_back("fail " + name(m)); }
};

// The media manager on the simulated media, signed in as "alice" with the
// account's folders made.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    myUser.myUserInfo()->userAccount = "alice";
    // ASSERT_TRUE ends SetUp at once if the folders cannot be made, and the test is then reported
    // as failed.
    ASSERT_TRUE(archive.prepareAccountFolders());
    manager.setRecoderDelegate(&recoder);
    manager.setPlayerDelegate(&player);
  }

  // The optional path is dereferenced without a check.
  std::filesystem::path fileFolder() const { return *archive.absoluteFilePath(); }
  sim::SimMedia& sim() { return world.media; }
  platform::AudioSession& session() { return world.media.session; }
  void run(double seconds) { world.loop.runFor(platform::seconds(seconds)); }
  void settle() { world.loop.runUntilIdle(); }
  std::shared_ptr<data::Message> message(const std::string& content) {
    auto m = std::make_shared<data::Message>();
    m->content = content;
    return m;
  }
  // The voice clip files in the account's folder.
  std::vector<std::string> clipFiles() const {
    // Only ".m4a" files are listed, in the directory's iteration order, which is not sorted.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fileFolder()))
      if (entry.path().extension() == ".m4a") names.push_back(entry.path().filename().string());
    return names;
  }

  // Declared first, because world and archive are built from its config and data homes.
  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world{xdg.configHome()};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, xdg.dataHome()};
  testsupport::RecordingAlertSounds sounds;
  FakePictureDecoder decoder;
  FakePictureTools pictures;
  std::vector<std::string> alerts;  // "title|message|button"
  // The callback captures this and writes alerts, which is declared above the manager and so
  // already built.
  data::MultimediaManager manager{{world.loop, world.media, myUser, archive, sounds, decoder, pictures,
                                   [this](const std::string& t, const std::string& m, const std::string& b) {
                                     alerts.push_back(t + "|" + m + "|" + b);
                                   },
                                   &world.pool}};
  RecordingRecoder recoder;
  RecordingPlayer player;
};

}  // namespace mediatest
