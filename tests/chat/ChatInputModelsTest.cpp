// The chat input's decisions without widgets: the bar's lines, Return and
// keyboard reports, face insertion and deletion, the area's heights and
// boards, and the hold-to-talk states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UserTexts.h"
#include "screens/chatinput/ChatFaceInput.h"
#include "screens/chatinput/ChatToolBarModel.h"
#include "screens/chatinput/ChatToolViewModel.h"
#include "screens/messages/text/Utf16.h"

namespace screens {
namespace {

using Mode = ChatToolViewModel::Mode;
using CallState = platform::PhoneCallState;

// ---- The bar

TEST(ChatToolBarModel, InputGrowsFromOneToFiveLinesAndNoFurther) {
  struct Case {
    int lines;
    double height;
  } cases[] = {{0, 34}, {1, 34}, {2, 52}, {3, 70}, {5, 106}, {6, 106}, {40, 106}};
  // The line count is streamed after the check so that a failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(ChatToolBarModel::inputHeightForLines(c.lines), c.height) << c.lines;
  // The optional second argument replaces the one-line base. With the tall base, one line is 40
  // instead of 34.
  EXPECT_EQ(ChatToolBarModel::inputHeightForLines(1, ChatToolBarModel::kOneLineHeightTall), 40);
}

TEST(ChatToolBarModel, ReturnSendsOnlyTextThatHoldsMoreThanBlanks) {
  // The blanks cover ASCII space, tab, CR and LF, plus the no-break space U+00A0 and the
  // ideographic space U+3000. One visible character anywhere makes Return send, whatever blanks
  // surround it.
  struct Case {
    const char* text;
    bool sends;
  } cases[] = {{"", false},         {"   ", false},  {" \t ", false}, {"\n", false}, {"\n\n\n", false},
               {" \r\n\t\n ", false}, {"\u3000", false}, {"\u00A0\u3000 ", false},
               {"a", true},      {"  a  ", true}, {"\na\n", true}, {"\u3000a", true}};
  // The text is quoted in the failure message so that invisible blanks can still be told apart.
  for (const auto& c : cases) EXPECT_EQ(ChatToolBarModel::returnSends(c.text), c.sends) << '"' << c.text << '"';
}

TEST(ChatToolBarModel, AHideIsReportedOnlyAfterAShow) {
  ChatToolBarModel bar;
  // A hide before any show produces no report, so the caller moves nothing.
  EXPECT_FALSE(bar.keyboardWillHide(216, 0.25));
  // Two shows in a row are both passed on, each with its own height.
  EXPECT_EQ(bar.keyboardWillShow(216.7, 0.25), (ChatToolBarModel::KeyboardReport{216, 0.25, false}));
  EXPECT_EQ(bar.keyboardWillShow(252, 0.3), (ChatToolBarModel::KeyboardReport{252, 0.3, false}));
  // The last show's height is remembered, here the second one, 252.
  EXPECT_EQ(bar.mLastKBSizeH(), 252);
  // The hide that follows a show is reported once, with its own height and duration and the hiding
  // flag set. The repeated hide after it yields nothing.
  EXPECT_EQ(bar.keyboardWillHide(252, 0.25), (ChatToolBarModel::KeyboardReport{252, 0.25, true}));
  EXPECT_FALSE(bar.keyboardWillHide(252, 0.25));
  // A keyboard of no height (the desktop's) still pairs its hide with its show.
  EXPECT_EQ(bar.keyboardWillShow(0, 0.25).height, 0);
  // Pairing depends on whether a show came first, not on the height, so a hide of a 0-point
  // keyboard is still reported once.
  EXPECT_TRUE(bar.keyboardWillHide(0, 0.25));
  EXPECT_FALSE(bar.keyboardWillHide(0, 0.25));
}

// ---- Faces

TEST(ChatFaceInput, FaceGoesToTheEndUntilARememberedPointExists) {
  ChatFaceInput faces;
  // Nothing remembered yet (location 0): appended.
  auto first = faces.insertFace(u"hello", u"[smile]");
  EXPECT_EQ(first.text, u"hello[smile]");
  // The visible position is the caret after the inserted name: 5 units of "hello" plus 7 of
  // "[smile]" = 12.
  EXPECT_EQ(first.visiblePosition, 12);
  EXPECT_EQ(faces.insertFace(u"", u"[cry]").text, u"[cry]");
  // An unknown face (no name) changes nothing.
  EXPECT_EQ(faces.insertFace(u"ab", u"").text, u"ab");
}

TEST(ChatFaceInput, DeleteRemovesAWholeFaceNameOrOneCharacter) {
  // Each case pairs the text before a delete with the text after it. A trailing "]" takes
  // everything back to the last "[" with it. Otherwise one user-perceived character goes, even
  // when it spans several UTF-16 units: a surrogate pair, an emoji plus its skin-tone modifier
  // (four units), or a letter with its combining accent.
  struct Case {
    std::u16string text;
    std::u16string after;
  } cases[] = {
      {u"", u""},
      {u"hi[smile]", u"hi"},
      {u"[a][b]", u"[a]"},
      // "]" without any "[": only that character.
      {u"ab]", u"ab"},
      {u"abc", u"ab"},
      // A surrogate pair, an emoji with a skin tone and a composed letter
      // go whole.
      {u"a\U0001F600", u"a"},
      {u"a\U0001F44D\U0001F3FD", u"a"},
      {u"ae\u0301", u"a"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh input so that no remembered point carries over between cases.
    ChatFaceInput faces;
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(faces.deleteFace(c.text), c.after);
    // After any delete, the selection collapses at the end of what is left. For "hi[smile]" that
    // is location 2, length 0.
    EXPECT_EQ(faces.lastSelectedRange(), (TextRange{static_cast<std::int32_t>(c.after.size()), 0}));
    // The two range accessors must agree after every delete.
    EXPECT_EQ(faces.mSelectRange(), faces.lastSelectedRange());
  }
}

TEST(ChatFaceInput, AfterADeleteInAnEmptiedInputFacesGoWhereTheCaretWas) {
  ChatFaceInput faces;
  // Deleting a face from "ab[x]" remembers position 2.
  EXPECT_EQ(faces.deleteFace(u"ab[x]"), u"ab");
  // The text is then retyped around; once empty, the remembered point
  // comes back from the deletion.
  EXPECT_EQ(faces.deleteFace(u"a"), u"");
  // Deleting the last character empties the input, and the remembered location drops to 0.
  EXPECT_EQ(faces.lastSelectedRange().location, 0);
  // Insertion into the emptied input goes to the remembered point 0, which is also the end.
  auto inserted = faces.insertFace(u"", u"[ok]");
  EXPECT_EQ(inserted.text, u"[ok]");
  // An insertion point inside the text: the name goes there and the point
  // moves past it.
  EXPECT_EQ(faces.deleteFace(u"xy[a]"), u"xy");
  // The remembered point 2 lies inside "xyz", so "[b]" goes between "y" and "z". The point then
  // moves past it to 2 + 3 = 5.
  EXPECT_EQ(faces.insertFace(u"xyz", u"[b]").text, u"xy[b]z");
  EXPECT_EQ(faces.lastSelectedRange(), (TextRange{5, 0}));
  // The next face goes at the moved point 5, which puts it right after "[b]". Its caret is 5 + 3 =
  // 8.
  auto again = faces.insertFace(u"xy[b]z", u"[c]");
  EXPECT_EQ(again.text, u"xy[b][c]z");
  EXPECT_EQ(again.visiblePosition, 8);
}

// ---- The area

// Writes down what the model asks for.
struct Host : ChatToolViewHost {
  // The host's calls in the order the model made them, so tests can compare whole sequences.
  std::vector<std::string> log;
  // Each requested height with its animation duration. A duration of 0 means the change is not
  // animated.
  std::vector<std::pair<double, double>> heights;
  void showHeightWillChange(double height, double duration) override { heights.emplace_back(height, duration); }
  void endEditing() override { log.push_back("endEditing"); }
  void beginEditing() override { log.push_back("beginEditing"); }
  void forbidOtherOperation() override { log.push_back("forbid"); }
  void restoredOherOperation() override { log.push_back("restore"); }
  void startRecord() override { log.push_back("start"); }
  void stopRecord(bool send) override { log.push_back(send ? "stop send" : "stop cancel"); }
  void showRecordOverlay() override { log.push_back("overlay"); }
  void showRecordTip(bool outside) override { log.push_back(outside ? "tip outside" : "tip inside"); }
  void showRecordWarning(const char* key) override { log.push_back(std::string("warning ") + key); }
  void hideRecordOverlay() override { log.push_back("hide overlay"); }
  // Only the seconds are logged; the second argument is dropped.
  void recordProgress(int seconds, float) override { log.push_back("progress " + std::to_string(seconds)); }
  void sendSound(const std::string& file, const std::string& guid) override {
    // The guid and file are joined with "_" so that one entry checks both.
    log.push_back("send " + guid + "_" + file);
  }
  // When no height was ever requested, this returns -1, -1. A test that expects a height then
  // fails visibly instead of reading an empty vector.
  std::pair<double, double> lastHeight() const { return heights.empty() ? std::pair{-1.0, -1.0} : heights.back(); }
};

struct ChatToolViewModelTest : ::testing::Test {
  // The host is declared before the model, so it is constructed first and already exists when the
  // model takes it by reference.
  Host host;
  ChatToolViewModel model{host};
  // Every fixture test starts after loaded(). The first test shows that this alone reports the
  // one-line bar, 45, with duration 0.
  void SetUp() override { model.loaded(); }
  // The input grows to that many lines.
  void lines(int n) { model.inputWillChangeHeight(ChatToolBarModel::inputHeightForLines(n)); }
};

TEST_F(ChatToolViewModelTest, TheBarFollowsTheInputsGrowthWithoutDelay) {
  // The bar is the input plus 11 points: 34 + 11 = 45. A three-line input gives 70 + 11 = 81.
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.0}));
  lines(3);
  EXPECT_EQ(model.barHeight(), 81);
  // The area is the bar plus 216: 81 + 216 = 297.
  EXPECT_EQ(model.areaHeight(), 297);
  // A bar that grows with the input reports duration 0, with no animation.
  EXPECT_EQ(host.lastHeight(), (std::pair{81.0, 0.0}));
  lines(5);
  EXPECT_EQ(model.barHeight(), 117);
  lines(1);
  EXPECT_EQ(model.barHeight(), 45);
  EXPECT_EQ(model.showHeight(), 45);
}

TEST_F(ChatToolViewModelTest, VoiceModeFloorsTheBarAtFortyFiveAndTextModeGivesTheLinesBack) {
  lines(3);
  model.setupToolBarInputType(Mode::Voice);
  EXPECT_EQ(model.mode(), Mode::Voice);
  // Voice mode shows a one-line bar, 45, whatever the input's height, and ends editing.
  EXPECT_EQ(model.barHeight(), 45);
  EXPECT_EQ(host.log, (std::vector<std::string>{"endEditing"}));
  model.setupToolBarInputType(Mode::Voice);
  EXPECT_EQ(model.barHeight(), 45);
  model.setupToolBarInputType(Mode::Text);
  // Back in text mode, the three-line height is restored: 70 + 11 = 81.
  EXPECT_EQ(model.barHeight(), 81);
  // At one line the switch leaves the bar alone both ways.
  lines(1);
  model.textSoundButtonPressed();
  EXPECT_EQ(model.barHeight(), 45);
  // The button's switch is animated at 0.25. At one line, both directions keep 45.
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.25}));
  model.textSoundButtonPressed();
  EXPECT_EQ(model.mode(), Mode::Text);
  EXPECT_EQ(model.barHeight(), 45);
  // Returning to text through the button resumes editing.
  EXPECT_EQ(host.log.back(), "beginEditing");
}

TEST_F(ChatToolViewModelTest, TheExpressionBoardAddsItsHeightCappedAt333) {
  model.expressionButtonPressed();
  EXPECT_TRUE(model.expressionSelected());
  EXPECT_TRUE(model.expressionBoardShown());
  EXPECT_TRUE(model.faceBoardAttached());
  EXPECT_TRUE(model.cancelViewShown());
  // Opening the expression board reports bar plus board: 45 + 216 = 261, animated at 0.25, and
  // ends editing.
  EXPECT_EQ(host.lastHeight(), (std::pair{261.0, 0.25}));
  EXPECT_EQ(host.log.back(), "endEditing");
  // Pressed again: back to the bar; the cover stays until a tap.
  model.expressionButtonPressed();
  EXPECT_FALSE(model.expressionSelected());
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.25}));
  // A tall bar: 153 + 216 is capped.
  lines(5);
  model.expressionButtonPressed();
  // With a five-line input, the board's height is capped at 333.
  EXPECT_EQ(host.lastHeight(), (std::pair{333.0, 0.25}));
}

TEST_F(ChatToolViewModelTest, BoardsExcludeEachOtherAndOpeningOneLeavesVoiceMode) {
  model.setupToolBarInputType(Mode::Voice);
  model.attachmentButtonPressed();
  // Opening a board from voice mode switches back to text mode.
  EXPECT_EQ(model.mode(), Mode::Text);
  EXPECT_TRUE(model.attachmentSelected());
  EXPECT_TRUE(model.attachmentBoardShown());
  // Tall enough for both rows of items.
  EXPECT_EQ(host.lastHeight(), (std::pair{205.0, 0.25}));
  model.expressionButtonPressed();
  // Opening one board closes the other, and the same holds in the other direction.
  EXPECT_FALSE(model.attachmentSelected());
  EXPECT_FALSE(model.attachmentBoardShown());
  EXPECT_TRUE(model.expressionSelected());
  model.attachmentButtonPressed();
  EXPECT_FALSE(model.expressionSelected());
  EXPECT_FALSE(model.expressionBoardShown());
  model.attachmentButtonPressed();
  // A second press on the selected board's button closes it and returns to the bare bar.
  EXPECT_FALSE(model.attachmentSelected());
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.25}));
}

TEST_F(ChatToolViewModelTest, KeyboardReportsMoveTheAreaUnlessABoardTookItsPlace) {
  model.didBeginEditing();
  // Starting to edit shows the cover.
  EXPECT_TRUE(model.cancelViewShown());
  model.keyboardChanged({216, 0.3, false});
  // The shown keyboard adds its 216 to the bar and passes on its own duration, 0.3.
  EXPECT_EQ(host.lastHeight(), (std::pair{261.0, 0.3}));
  // The attachment board opens while the keyboard shows: the keyboard's
  // hiding leaves the board's height.
  model.attachmentButtonPressed();
  model.keyboardChanged({216, 0.3, true});
  // A board opened while the keyboard was up keeps its place when the keyboard hides. The height
  // is the board's 205 at 0.25, not the bar alone at the keyboard's 0.3.
  EXPECT_EQ(host.lastHeight(), (std::pair{205.0, 0.25}));
  EXPECT_TRUE(model.cancelViewShown());
  // The keyboard over an open expression board: the board counts as closed.
  model.expressionButtonPressed();
  model.keyboardChanged({216, 0.3, false});
  // A keyboard shown over the expression board deselects that board.
  EXPECT_FALSE(model.expressionSelected());
  model.keyboardChanged({216, 0.3, true});
  EXPECT_FALSE(model.cancelViewShown());
  // With no board left, the keyboard's hide closes the cover and returns to 45 at the keyboard's
  // duration.
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.3}));
}

TEST_F(ChatToolViewModelTest, ResignClosesBoardsAndCover) {
  model.expressionButtonPressed();
  // The log is cleared so that only resign's own calls are compared.
  host.log.clear();
  model.resign();
  EXPECT_FALSE(model.expressionSelected());
  EXPECT_FALSE(model.cancelViewShown());
  EXPECT_EQ(model.showHeight(), 45);
  EXPECT_EQ(host.lastHeight(), (std::pair{45.0, 0.25}));
  // Resigning asks for exactly one endEditing, even though it closes both a board and the cover.
  EXPECT_EQ(host.log, (std::vector<std::string>{"endEditing"}));
}

TEST_F(ChatToolViewModelTest, WithoutTheCoverOptionNoCoverShows) {
  // With this option off, neither opening a board nor starting to edit shows the cover.
  model.autoShowCancelView = false;
  model.expressionButtonPressed();
  model.didBeginEditing();
  EXPECT_FALSE(model.cancelViewShown());
}

// ---- Hold-to-talk

TEST(ChatToolViewSendZone, IsTheBottomQuarterWithItsTopEdge) {
  // The arguments are x, y, then width 320 and height 568. The zone starts at three quarters of
  // 568, which is 426, and includes that edge: 425.9 is out and 426 is in. The bottom edge 568 and
  // the right edge 320 are out, while x = 0 is in.
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{10, 426, true}, {10, 425.9, false}, {10, 567, true}, {0, 500, true},
               {319.9, 500, true}, {320, 500, false}, {-1, 500, false}, {10, 568, false}, {10, 100, false}};
  for (const auto& c : cases) EXPECT_EQ(ChatToolViewModel::inSendZone(c.x, c.y, 320, 568), c.inside) << c.x << "," << c.y;
}

TEST_F(ChatToolViewModelTest, PressBlocksTheOwnerAndStartsWithTheOverlay) {
  model.recordButtonPressed();
  EXPECT_TRUE(model.isRecording());
  EXPECT_FALSE(model.recordButtonEnabled());
  // A press first forbids the owner's other operations, then shows the overlay, then starts
  // recording. The button stays disabled while recording.
  EXPECT_EQ(host.log, (std::vector<std::string>{"forbid", "overlay", "start"}));
}

TEST_F(ChatToolViewModelTest, ReleasesAndDragsDecideBetweenSendingAndCancelling) {
  // Release is the button's own release inside it. Move and End carry a drag's y, and x stays at
  // 100 within the 320-point width. A y of 300 or 200 is above the zone; 426 and 500 are inside
  // it.
  struct Step {
    enum Kind { Release, Move, End } kind;
    double y = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
  } cases[] = {
      {"release in place", {{Step::Release}}, {"restore", "stop send"}},
      {"drag up and let go", {{Step::Move, 300}, {Step::End, 300}}, {"tip outside", "stop cancel", "restore"}},
      {"let go on the zone's top edge", {{Step::Move, 426}, {Step::End, 426}}, {"tip inside", "stop send", "restore"}},
      {"drag back in",
       {{Step::Move, 200}, {Step::Move, 500}, {Step::End, 500}},
       {"tip outside", "tip inside", "stop send", "restore"}},
      // The button's own release after a drag is not a second stop.
      {"drag then release on the button", {{Step::Move, 500}, {Step::End, 500}, {Step::Release}},
       {"tip inside", "stop send", "restore"}},
  };
  // Each case builds its own host and model, so the fixture's model and log are not involved.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    ChatToolViewModel m(h);
    m.recordButtonPressed();
    // The press's own calls are cleared so that the log holds only what the steps caused.
    h.log.clear();
    for (const auto& s : c.steps) {
      if (s.kind == Step::Release) m.recordButtonReleasedInside();
      if (s.kind == Step::Move) m.recordDragChanged(100, s.y, 320, 568);
      if (s.kind == Step::End) m.recordDragEnded(100, s.y, 320, 568);
    }
    // The order differs by path. A release in place restores before it stops. A drag's end stops
    // first, then restores, after any tips for crossing the zone.
    EXPECT_EQ(h.log, c.log);
    EXPECT_FALSE(m.isRecording());
    // Every path ends the recording and enables the button again.
    EXPECT_TRUE(m.recordButtonEnabled());
  }
}

TEST_F(ChatToolViewModelTest, DragsWithoutARecordingOnlyUnblockTheOwner) {
  model.recordDragBegan();
  model.recordDragChanged(10, 10, 320, 568);
  model.recordDragEnded(10, 10, 320, 568);
  // With nothing recording, each of the three drag calls only lifts the owner's block, once per
  // call.
  EXPECT_EQ(host.log, (std::vector<std::string>{"restore", "restore", "restore"}));
}

TEST_F(ChatToolViewModelTest, IncomingOrEndedCallsCancelARecording) {
  struct Case {
    CallState state;
    // Incoming and disconnected calls stop a recording as cancelled and unblock the owner. Dialing
    // and connected calls leave it running with no host calls.
    bool cancels;
  } cases[] = {{CallState::Incoming, true},
               {CallState::Disconnected, true},
               {CallState::Dialing, false},
               {CallState::Connected, false}};
  for (const auto& c : cases) {
    Host h;
    ChatToolViewModel m(h);
    m.recordButtonPressed();
    h.log.clear();
    m.callStateChanged(c.state);
    EXPECT_EQ(m.isRecording(), !c.cancels);
    EXPECT_EQ(h.log, c.cancels ? (std::vector<std::string>{"stop cancel", "restore"}) : std::vector<std::string>{});
  }
  // Nothing records: a call changes nothing.
  model.callStateChanged(CallState::Incoming);
  // The fixture's model never pressed the button, so an incoming call leaves its log empty.
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ChatToolViewModelTest, RecorderOutcomesEndTheOverlay) {
  using Outcome = void (ChatToolViewModel::*)();
  struct Case {
    Outcome outcome;
    std::vector<std::string> log;
  } cases[] = {
      {&ChatToolViewModel::recordDurationShort,
       {"restore", std::string("warning ") + core::texts::kRecordingTimeTooShort, "hide overlay"}},
      {&ChatToolViewModel::recordDurationLong,
       {std::string("warning ") + core::texts::kLongestRecordingTime, "hide overlay"}},
      {&ChatToolViewModel::recordCancel,
       {std::string("warning ") + core::texts::kMessageSendingCanceled, "hide overlay"}},
      // A recorder that could not start or broke down: overlay and lock end.
      {&ChatToolViewModel::recordFail, {"hide overlay", "restore"}},
  };
  for (const auto& c : cases) {
    Host h;
    ChatToolViewModel m(h);
    m.recordButtonPressed();
    h.log.clear();
    (m.*c.outcome)();
    EXPECT_EQ(h.log, c.log);
  }
  model.recordButtonPressed();
  model.recordFail();
  // After a failure, the model is no longer recording and the button is enabled again.
  EXPECT_FALSE(model.isRecording());
  EXPECT_TRUE(model.recordButtonEnabled());
  host.log.clear();
  model.recordSoundProgress(3, -20);
  model.recordSuccess("251214120000.m4a", "G1");
  // Progress logs only the seconds, 3. A success sends the file with its guid and then hides the
  // overlay.
  EXPECT_EQ(host.log, (std::vector<std::string>{"progress 3", "send G1_251214120000.m4a", "hide overlay"}));
}

}  // namespace
}  // namespace screens
