// Every hostile shape of the table (tests/hostile/HostileInputs.cpp), sent
// by the fake servers and driven through the program along every path a
// person takes: receipt and filing, the Messages tab and its reload, the
// chat opened from its row, its downloads and pictures, scrolling it, a tap
// on the row (the picture viewer, the HTML view, a file's details), the
// history viewer and its search. Each step is held to counts of what the
// program does, which every machine sees the same (bench/HostileInputsBench.cpp
// measures each step's time in a Release build): the XML the main thread
// parses and the names libxml2 compares anywhere, the picture files the
// main thread opens and the bytes it reads, the memory the step adds, the
// decodes and where they run (none on the main thread, no large one on the
// pool: they wait in a queue of their own), the widgets and the longest
// label (no more than a text row's part); each row shows where it belongs
// and no more than it is. A step that has not ended after two minutes has
// hung. One CTest test per row ("HostileInputs/<row>"), so that a row whose
// step never ends ends only its own process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "data/UsersManager.h"
#include "hostile/HostileInputs.h"
#include "hostile/HostileProgram.h"
#include "hostile/StepDeadline.h"
#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "screens/chat/ChatDetailViewController.h"
#include "ui/Device.h"

namespace {

using hostile::Step;

// The XML the main thread may parse in a step: a body smaller than those
// read on the pool, and the small replies beside it. A reply is read where
// it arrives, so beyond this each reply the server sent may be read, once,
// in the step it was sent in or a later one.
constexpr std::uint64_t kMainThreadXmlBytes = data::ConversationManager::kBodyReadOnPool;
// The strings libxml2 may keep for each document it reads, in its
// dictionary and a tree's table of IDs.
constexpr std::uint64_t kStringsKeptPerDocument = platform::kMostXmlDictionaryStrings;
// The names libxml2 may compare for each byte it reads: within the readers'
// bounds (platform/XmlAttributeScan.h) an element looks up at most 80
// namespaces and elements for a name in 4 bytes.
constexpr std::uint64_t kNameComparisonsPerByte = 32;
// The received text the main thread may convert for display in a step: the
// parts of it rows and summaries show, each at most 4,000 UTF-16 units (some
// 12 KB), for the rows a step builds and measures (about 100 KB); never a
// whole long text, which is converted on the pool.
constexpr std::uint64_t kMainThreadTextBytes = 1024 * 1024;
// The table rows a step may build: the dozen or so a screen shows, a few
// times over (a row is built again when what it shows arrives, once a frame
// for all that arrived in it), never once for each picture or file that
// arrived.
constexpr std::uint64_t kRowsBuiltPerStep = 50;
// What the main thread may read in a step: what the step itself reads of
// what was sent (the store hands a page's rows back whole, an 8 MiB body
// with its pages' framing, and reads a long value again in part to reach
// the columns after it: a 1 MiB sender's name 1.4 times), and beyond it
// the part of one picture's file it reads for the picture's size, the rest
// of a longer header being read on the pool.
constexpr double kMainThreadReadPerSentByte = 1.5;
constexpr std::uint64_t kMainThreadReadBeyondBodies = data::MultimediaManager::kSizeBytesOnMainThread;
constexpr double kStepAddedMB = 100;
// Receiving first moves the bytes sent, before any reading: the transport,
// its checks and the copies up to the store, about 12 MB a MiB in this
// build at the peak, allowed on top of the receipt's memory.
constexpr double kReceiptMBPerMiB = 12;
// A step still running after this long has hung: its row fails at once.
// The slowest steps of this build on a loaded machine (an 8 MiB body's
// receipt or tap) take 3 to 6 s.
constexpr double kStepDeadlineSeconds = 120;
// A text row's part (4,000 characters) and room for its sign.
constexpr int kLongestLabel = 4096;
// The window's widgets with a chat of hostile rows open: a mixed row makes
// a few for each of its pieces up to the File-piece bound, never one for
// each piece of a body.
constexpr int kMostWidgets = 4000;

std::string counted(const platform::WorkCounts& c) {
  char line[360];
  std::snprintf(line, sizeof line,
                "xml %llu texts, %llu bytes, %llu names compared, %llu strings kept; %llu text bytes converted; "
                "%llu rows built; %llu picture files, %llu header bytes walked, %llu bytes read",
                static_cast<unsigned long long>(c.xmlTexts), static_cast<unsigned long long>(c.xmlBytesParsed),
                static_cast<unsigned long long>(c.xmlNameComparisons),
                static_cast<unsigned long long>(c.xmlStringsKept),
                static_cast<unsigned long long>(c.textBytesConverted), static_cast<unsigned long long>(c.tableRowsBuilt),
                static_cast<unsigned long long>(c.pictureFilesOpened), static_cast<unsigned long long>(c.pictureHeaderBytes),
                static_cast<unsigned long long>(c.bytesRead));
  return line;
}

class HostileInputTest : public ::testing::Test {
 public:
  explicit HostileInputTest(std::size_t row) : input_(hostile::hostileInputs()[row]) {}

  void TestBody() override {
    ASSERT_TRUE(platform::threadReadsCounted()) << "the kernel keeps no count of each thread's reads";
    hostile::StepDeadline deadline;
    hostile::HostileProgram program(input_);
    std::uint64_t sent = 0;
    for (const auto& m : program.delivery().hostile) {
      std::printf("%s: %zu bytes of body, %zu of sender name, %zu of receivers\n", m.id.c_str(), m.body.size(),
                  m.senderName.size(), m.receiveUsers.size());
      sent += m.body.size() + m.senderName.size() + m.receiveUsers.size() + m.talkid.size();
    }
    for (const auto& reply : program.delivery().replies) sent += reply.body.size();
    const double sentMiB = static_cast<double>(sent) / (1024 * 1024);
    std::uint64_t mainThreadPictureFiles = 0;
    // Reply bytes sent and not yet read on the main thread beyond its XML bound.
    std::uint64_t repliesUnread = 0;
    for (Step step : hostile::kSteps) {
      SCOPED_TRACE(hostile::stepName(step));
      deadline.arm(
          kStepDeadlineSeconds,
          [this, step] {
            std::fprintf(stderr, "FAILED: %s: the step \"%s\" still ran after %g s\n", input_.id.c_str(),
                         hostile::stepName(step), kStepDeadlineSeconds);
          },
          1);
      const std::uint64_t repliedBefore = program.hostileReplyBytesSent();
      const hostile::StepCost cost = program.run(step);
      deadline.disarm();
      repliesUnread += program.hostileReplyBytesSent() - repliedBefore;
      std::printf("%-8s %7.1f MB, %d decodes (%d on the main thread), longest label %d, %d widgets\n"
                  "         main thread: %s\n         off it:      %s\n",
                  hostile::stepName(step), cost.addedMB, cost.decodes, cost.mainThreadDecodes,
                  program.longestLabelText(), program.widgetCount(), counted(cost.main).c_str(),
                  counted(cost.offMain).c_str());
      const bool receipt = step == Step::Receipt;
      EXPECT_LE(cost.main.xmlBytesParsed, kMainThreadXmlBytes + repliesUnread) << "XML parsed on the main thread";
      repliesUnread -= std::min(repliesUnread, cost.main.xmlBytesParsed - std::min(cost.main.xmlBytesParsed,
                                                                                   kMainThreadXmlBytes));
      EXPECT_LE(cost.main.xmlNameComparisons + cost.offMain.xmlNameComparisons,
                kNameComparisonsPerByte * (cost.main.xmlBytesParsed + cost.offMain.xmlBytesParsed))
          << "names libxml2 compared";
      EXPECT_LE(cost.main.xmlStringsKept, kStringsKeptPerDocument * cost.main.xmlTexts)
          << "strings libxml2 kept on the main thread";
      EXPECT_LE(cost.offMain.xmlStringsKept, kStringsKeptPerDocument * cost.offMain.xmlTexts)
          << "strings libxml2 kept off it";
      EXPECT_LE(cost.main.textBytesConverted, kMainThreadTextBytes) << "text converted on the main thread";
      EXPECT_LE(cost.main.tableRowsBuilt, kRowsBuiltPerStep) << "table rows built";
      EXPECT_LE(cost.main.bytesRead,
                static_cast<std::uint64_t>(kMainThreadReadPerSentByte * static_cast<double>(sent)) +
                    kMainThreadReadBeyondBodies)
          << "bytes read on the main thread";
      mainThreadPictureFiles += cost.main.pictureFilesOpened;
      // A picture's header is walked once for each size it is shown at; what
      // shows it again at a size it was shown at (the chat built again or
      // scrolled, the history, its search) takes the answer remembered, a
      // header that gave no size included.
      if (step == Step::Scroll || step == Step::ChatReload || step == Step::History || step == Step::Search) {
        EXPECT_EQ(cost.main.pictureHeaderBytes, 0u) << "picture headers walked again on the main thread";
      }
      EXPECT_LE(cost.addedMB, kStepAddedMB + (receipt ? sentMiB : 0) * kReceiptMBPerMiB) << "memory added, MB";
      EXPECT_EQ(cost.largeMainThreadDecodes, 0) << "large or unsized pictures decoded on the main thread";
      EXPECT_EQ(cost.mainThreadDecodes, 0) << "pictures decoded on the main thread, small ones included";
      EXPECT_EQ(cost.largePoolDecodes, 0) << "large or unsized pictures decoded on the pool, not in their own queue";
      EXPECT_LE(program.longestLabelText(), kLongestLabel);
      EXPECT_LE(program.widgetCount(), kMostWidgets);
      expectShown(program, step, cost);
    }
    // A picture message's row measures its picture from the file once on
    // the main thread, from a bounded read of its header; every later
    // measure, and every picture of a mixed row, is read from memory or on
    // the pool (a file that gives no size is remembered as such).
    EXPECT_LE(mainThreadPictureFiles, program.delivery().hostile.size()) << "picture files opened on the main thread";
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
        const auto conversation = program.root().conversationManager().conversationWithCustomerGID(input_.chat);
        if (input_.readWhole) {
          // A document read whole shows its text, to its last words.
          ASSERT_TRUE(conversation) << input_.chat;
          for (const auto& m : delivery.hostile) {
            if (m.contentType == "Text/Vkf") continue;
            const auto shown = std::find_if(conversation->messages.begin(), conversation->messages.end(),
                                            [&m](const auto& held) { return held->messageID == m.id; });
            ASSERT_NE(shown, conversation->messages.end()) << m.id;
            EXPECT_TRUE((*shown)->content && (*shown)->content->ends_with(hostile::kReadWholeEnd)) << m.id;
          }
        }
        // A message kept out of the chat is not its conversation's last one either.
        if (input_.inChat) break;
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
      case Step::Reload: {
        // A hostile reply was asked for (the Messages tab asks for an
        // unknown sender's details) and is an unreadable reply: nothing of
        // it is kept. A reply read whole gives the user its fields.
        if (delivery.replies.empty()) break;
        EXPECT_GE(program.hostileRepliesSent(), 1) << "the hostile reply was never asked for";
        bool kept = false;
        for (const auto& [account, user] : program.root().usersManager().usersDict())
          if (user && user->userID == "666") kept = true;
        EXPECT_EQ(kept, input_.readWhole) << "the reply's user kept";
        break;
      }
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
