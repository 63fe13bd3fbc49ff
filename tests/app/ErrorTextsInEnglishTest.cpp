// The program's error texts on an English desktop, each brought about as it
// happens (the fake servers, the simulated media): one sentence from the
// string table, with the server's code or the cause in brackets before its
// full stop, in the same form for both, never a bare code or a library's name.
#include <QApplication>
#include <functional>

#include "documents/DocumentsFixture.h"
#include "platform/sim/SimMedia.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::DocDetailViewController;

struct Shown {
  std::string title;  // an alert's title; empty for a notice
  std::string text;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << "\"" << shown.title << "\" \"" << shown.text << "\""; }

class ErrorTexts : public doctest::DocumentsTest {
 protected:
  // The alert on screen (the first one), or the notice when no alert shows.
  static Shown shown() {
    const auto alerts = ui::AlertView::visibleAlerts();
    if (!alerts.empty()) return {alerts.front()->title().toStdString(), alerts.front()->message().toStdString()};
    return {"", noticeText()};
  }
  // Taps the download button of a document of Policies.
  void downloadFromPolicies(const std::string& name) {
    ASSERT_NE(openDocumentsTab(), nullptr);
    ASSERT_TRUE(walk({"Public Documents", "Handbooks", "Policies", name}));
    auto* details = top<DocDetailViewController>();
    ASSERT_NE(details, nullptr);
    uitest::tap(details->bottomButton());
  }
  // Zhang Wei's chat, opened from the list, in hold-to-talk mode.
  screens::DetailChatToolView* voiceInput() {
    deliver("M-1", "zhangwei");
    screens::ChatDetailViewController* chat = openFromList("zhangwei");
    run(0.5);
    auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
    if (!area) return nullptr;
    uitest::tap(area->textSoundButton());
    flush();
    return area;
  }
  static void pressToTalk(screens::DetailChatToolView* area) {
    uitest::press(area->recordButton(), area->recordButton()->rect().center());
  }
  static void letGo(screens::DetailChatToolView* area) {
    uitest::release(area->recordButton(), area->recordButton()->rect().center());
    flush();
  }

  testsupport::ScopedEnglishTable english;
};

TEST_F(ErrorTexts, EachErrorIsOneSentenceWithItsCauseInBrackets) {
  struct Case {
    const char* what;
    std::function<void()> bringAbout;
    Shown expected;
  };
  // The documents' server holds its answers from the second case on.
  const Case cases[] = {
      {"a document download the server refuses with a code",
       [&] {
         peer::FakeDocFile broken = file("0113", "Broken.pdf", "x");
         broken.errorCode = "23";
         docServer.addFile("0110", broken);
         downloadFromPolicies("Broken.pdf");
         run(0.5);
       },
       {"", "The download failed (error 23)."}},
      {"a document download the server leaves silent",
       [&] {
         docServer.hold("DDNF");
         downloadFromPolicies("Annual report.pdf");
         run(61);
       },
       {"", "The download failed (The document server did not answer)."}},
      {"a document download whose link drops",
       [&] {
         docServer.hold("DDNF");
         downloadFromPolicies("Annual report.pdf");
         run(1);
         docServer.closeConnection();
         run(0.5);
       },
       {"", "The download failed (The server closed the connection)."}},
      {"a reconnect whose login the server refuses with 500",
       [&] {
         session.refuseNext("USR", "500");
         server.close();
         run(4);
       },
       {"Notice", "The login failed (error 500)."}},
      {"a recorder that cannot be made",
       [&] {
         world.media.failMakingRecorder = platform::MediaError{"GStreamer", "no element \"opusenc\""};
         auto* area = voiceInput();
         ASSERT_NE(area, nullptr);
         pressToTalk(area);
         flush();
         letGo(area);
       },
       {"Attention", "The recording failed (no element \"opusenc\")."}},
      {"a recording that breaks down",
       [&] {
         auto* area = voiceInput();
         ASSERT_NE(area, nullptr);
         pressToTalk(area);
         run(1.5);
         ASSERT_NE(world.media.recorder(), nullptr);
         world.media.recorder()->failEncoding(platform::MediaError{"GStreamer", "Could not read from the device"});
         run(0.5);
         letGo(area);
       },
       {"Attention", "The recording failed (Could not read from the device)."}},
      {"a voice message that does not start playing",
       [&] {
         const auto clip = dir.path() / "clip.m4a";
         ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(clip, 3));
         world.media.failStartingPlayer = true;
         root.multimediaManager().playRecordUrl(clip);
         run(0.05);
       },
       {"Attention", "The voice message could not be played."}},
  };
  logIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.bringAbout();
    EXPECT_EQ(shown(), c.expected);
    // Back to a fresh start for the next one.
    while (!ui::AlertView::visibleAlerts().empty()) {
      ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
      flush();
    }
    run(4);
    world.media.failMakingRecorder.reset();
    world.media.failStartingPlayer = false;
    if (!root.appDelegate().isOnline()) logIn();
    window.mainScreen()->navigationControllerAt(0)->popToRootViewController(false);
    window.mainScreen()->navigationControllerAt(2)->popToRootViewController(false);
    run(1);
  }
}

}  // namespace
