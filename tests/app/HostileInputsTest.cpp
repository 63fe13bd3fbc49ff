// Every hostile shape of the table (tests/hostile/HostileInputs.cpp), sent
// by the fake servers and driven through the program along every path a
// person takes: receipt and filing, the Messages tab and its reload, the
// chat opened from its row, its downloads and pictures, scrolling it, a tap
// on the row (the picture viewer, the HTML view, a file's details), the
// history viewer and its search. Each step costs the main thread and the
// memory a bounded amount (generous bounds: a sanitizer build on a loaded
// machine; bench/HostileInputsBench.cpp measures each step in a Release
// build), keeps the pool busy a bounded time beside it, decodes no picture
// on the main thread and no large one on the pool (they wait in a queue of
// their own), and leaves no label of the window holding more than a text row's
// part; each row shows where it belongs and no more than it is. One CTest
// test per row ("HostileInputs/<row>"), so that a row whose step never ends
// ends only its own process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/ConversationManager.h"
#include "hostile/HostileInputs.h"
#include "hostile/HostileProgram.h"
#include "hostile/StepDeadline.h"
#include "screens/chat/ChatDetailViewController.h"
#include "ui/Device.h"

namespace {

using hostile::Step;

constexpr double kStepMainMs = 200;
constexpr double kStepAddedMB = 100;
// What the pool, the large-decode queue and the store's queue may spend
// beside a step (a picture's decode, a header read, the store's writes): a
// file that keeps a pool thread for seconds takes it from the person's own
// taps and pages.
constexpr double kStepOffMainMs = 2000;
// Receiving first moves the bytes sent, before any reading: the transport,
// its checks and the copies up to the store. In this build that alone takes
// about 70 ms and 8 MB a MiB (an 8 MiB body about 0.6 s; a Release build
// about 80 ms in all), allowed on top of the receipt's bounds. The time
// allowed is that of the largest body read for every smaller one too, as
// the goal's 100 ms in a Release build is: work for each of many small
// entries (a header line of 75,000 receivers) costs this build about 15
// times what it costs a Release build, moving bytes 6 to 8 times.
constexpr double kReceiptMsPerMiB = 100;
constexpr double kReceiptMBPerMiB = 12;
constexpr double kLargestBodyReadMiB = 8;
// A step still running after this long has hung: its row fails at once.
constexpr double kStepDeadlineSeconds = 30;
// A text row's part (4,000 characters) and room for its sign.
constexpr int kLongestLabel = 4096;
// The window's widgets with a chat of hostile rows open: a mixed row makes
// a few for each of its pieces up to the File-piece bound, never one for
// each piece of a body.
constexpr int kMostWidgets = 4000;

class HostileInputTest : public ::testing::Test {
 public:
  explicit HostileInputTest(std::size_t row) : input_(hostile::hostileInputs()[row]) {}

  void TestBody() override {
    hostile::StepDeadline deadline;
    hostile::HostileProgram program(input_);
    double sentMiB = 0;
    for (const auto& m : program.delivery().hostile) {
      std::printf("%s: %zu bytes of body, %zu of sender name, %zu of receivers\n", m.id.c_str(), m.body.size(),
                  m.senderName.size(), m.receiveUsers.size());
      sentMiB += static_cast<double>(m.body.size() + m.senderName.size() + m.receiveUsers.size() + m.talkid.size()) /
                 (1024 * 1024);
    }
    for (Step step : hostile::kSteps) {
      SCOPED_TRACE(hostile::stepName(step));
      deadline.arm(
          kStepDeadlineSeconds,
          [this, step] {
            std::fprintf(stderr, "FAILED: %s: the step \"%s\" still ran after %g s\n", input_.id.c_str(),
                         hostile::stepName(step), kStepDeadlineSeconds);
          },
          1);
      const hostile::StepCost cost = program.run(step);
      deadline.disarm();
      std::printf("%-8s %8.1f ms %7.1f MB (%.1f ms off main)  %d decodes (%d on the main thread), longest label %d, "
                  "%d widgets\n",
                  hostile::stepName(step), cost.mainMs, cost.addedMB, cost.offMainMs, cost.decodes,
                  cost.mainThreadDecodes, program.longestLabelText(), program.widgetCount());
      const bool receipt = step == Step::Receipt;
      const double timedMiB = receipt ? std::max(sentMiB, kLargestBodyReadMiB) : 0;
      EXPECT_LE(cost.mainMs, kStepMainMs + timedMiB * kReceiptMsPerMiB) << "main thread's time, ms";
      EXPECT_LE(cost.addedMB, kStepAddedMB + (receipt ? sentMiB : 0) * kReceiptMBPerMiB) << "memory added, MB";
      EXPECT_LE(cost.offMainMs, kStepOffMainMs) << "the pool's and the queues' time beside the step, ms";
      EXPECT_EQ(cost.largeMainThreadDecodes, 0) << "large or unsized pictures decoded on the main thread";
      EXPECT_EQ(cost.mainThreadDecodes, 0) << "pictures decoded on the main thread, small ones included";
      EXPECT_EQ(cost.largePoolDecodes, 0) << "large or unsized pictures decoded on the pool, not in their own queue";
      EXPECT_LE(program.longestLabelText(), kLongestLabel);
      EXPECT_LE(program.widgetCount(), kMostWidgets);
      expectShown(program, step, cost);
    }
  }

 private:
  void expectShown(hostile::HostileProgram& program, Step step, const hostile::StepCost& cost) {
    const hostile::Delivery& delivery = program.delivery();
    switch (step) {
      case Step::Receipt:
        // Filed or dropped, every hostile message is acknowledged: the
        // server does not deliver it again.
        for (const auto& m : delivery.hostile)
          EXPECT_NE(std::find(program.center().acks().begin(), program.center().acks().end(), m.ack),
                    program.center().acks().end())
              << m.id;
        break;
      case Step::MessagesTab: {
        // A message kept out of the chat is not its conversation's last one either.
        if (input_.inChat) break;
        const auto conversation = program.root().conversationManager().conversationWithCustomerGID(input_.chat);
        ASSERT_TRUE(conversation && !conversation->messages.empty()) << input_.chat;
        for (const auto& m : delivery.hostile) EXPECT_NE(conversation->messages.back()->messageID, m.id);
        break;
      }
      case Step::ChatOpening: {
        screens::ChatDetailViewController* chat = program.chat();
        ASSERT_NE(chat, nullptr) << "the chat of " << input_.chat;
        const auto& rows = chat->model().messageArray();
        for (const auto& m : delivery.earlier) EXPECT_TRUE(rows.indexOfMessageID(m.id)) << m.id;
        for (const auto& m : delivery.hostile)
          EXPECT_EQ(rows.indexOfMessageID(m.id).has_value(), input_.inChat) << m.id;
        break;
      }
      case Step::Scroll:
        // However many text pieces a message holds, its row shows at most
        // one text row's part of them together.
        EXPECT_LE(program.hostileRowTextShown(), kLongestLabel) << "texts shown by the row together";
        break;
      case Step::ChatReload:
        // Rows built again take their pictures from the cache, whatever else the screen shows.
        EXPECT_EQ(cost.decodes, 0) << "pictures decoded again";
        break;
      case Step::Tap:
        std::printf("the tap opened: %s\n", program.tapOpened().c_str());
        if (program.tapOpened() == "picture viewer") {
          EXPECT_GE(program.viewerPages(), 1);
          EXPECT_LE(program.viewerPages(), static_cast<int>(hostile::kFilePieceBound));
          // A page is decoded at most at the screen's size.
          const QSize screen = ui::Device::mainScreenSize() * 4;
          EXPECT_LE(program.largestViewerPage().width(), screen.width());
          EXPECT_LE(program.largestViewerPage().height(), screen.height());
        }
        break;
      default:
        break;
    }
  }

  const hostile::HostileInput& input_;
};

const bool kHostileRowsRegistered = [] {
  const auto& rows = hostile::hostileInputs();
  for (std::size_t i = 0; i < rows.size(); ++i)
    ::testing::RegisterTest(("HostileInputs/" + rows[i].id).c_str(), "CostsWhatItShowsOnEveryPath", nullptr, nullptr,
                            __FILE__, __LINE__, [i]() -> HostileInputTest* { return new HostileInputTest(i); });
  return true;
}();

}  // namespace
