// The button of the file download screens as a table of local copies,
// declared sizes and transfer states, and what the information answer leads to.
#include <gtest/gtest.h>

#include "core/FileTransferRecord.h"
#include "screens/files/AttachmentDownloadState.h"

namespace {

using State = screens::AttachmentDownloadState;
using Button = State::Button;
using Ring = State::Ring;

// Table-driven over refresh and pressOpensPreview. Each case pairs the local byte count (absent
// when there is no copy), the declared size as text and the transfer marker with the expected
// button, enabled flag, ring and preview-on-press.
TEST(AttachmentDownloadStateTest, ButtonFollowsTheCopyTheSizeAndTheTransfer) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> local;
    std::string size;
    std::optional<std::string> transfer;
    Button button;
    bool enabled;
    Ring ring;
    bool pressPreviews;
  };
  // The transfer states come from the named constants, so only the state each stands for matters
  // here.
  const std::string data = core::transfer::kIsDownloadingData;
  const std::string getData = core::transfer::kIsDownloadingGetData;
  const std::string broken = core::transfer::kIsDownloadingUnFinished;
  // 104857600 is the last size that still offers Download; 104857601 gives a disabled TooLarge. An
  // empty or non-numeric size never blocks. A copy equal to the size previews. A copy larger than
  // the size is treated like no copy and offers Download again.
  const Case cases[] = {
      {"no copy at the limit", {}, "104857600", {}, Button::Download, true, Ring::Unchanged, false},
      {"no copy over the limit", {}, "104857601", {}, Button::TooLarge, false, Ring::Unchanged, false},
      {"no copy, size unknown", {}, "", {}, Button::Download, true, Ring::Unchanged, false},
      {"no copy, size not a number", {}, "abc", {}, Button::Download, true, Ring::Unchanged, false},
      {"no copy, data asked", {}, "100", getData, Button::Wait, false, Ring::Hidden, false},
      {"partial copy, idle", 40, "100", {}, Button::Continue, true, Ring::Shown, false},
      {"partial copy, broken transfer", 40, "100", broken, Button::Continue, true, Ring::Shown, false},
      {"partial copy, receiving", 40, "100", data, Button::Downloading, false, Ring::Shown, false},
      {"partial copy, data asked", 40, "100", getData, Button::Wait, false, Ring::Shown, false},
      {"complete copy", 100, "100", {}, Button::Preview, true, Ring::Unchanged, true},
      {"empty file downloaded", 0, "0", {}, Button::Preview, true, Ring::Unchanged, true},
      {"copy larger than the size", 120, "100", {}, Button::Download, true, Ring::Unchanged, false},
      {"no copy, stopped as too large", {}, "", core::transfer::kIsDownloadingTooLarge, Button::TooLarge, false,
       Ring::Unchanged, false},
  };
  for (const auto& c : cases) {
    // sizeValue turns the declared text into the number refresh takes; the empty and "abc" cases
    // test that conversion through this call.
    const State::Inputs in{c.local, State::sizeValue(c.size), c.transfer};
    const State::View view = State::refresh(in);
    EXPECT_EQ(view.button, c.button) << c.what;
    EXPECT_EQ(view.enabled, c.enabled) << c.what;
    EXPECT_EQ(view.ring, c.ring) << c.what;
    EXPECT_EQ(State::pressOpensPreview(in), c.pressPreviews) << c.what;
  }
  // For a partial copy the ring counts the copy's 40 bytes against the declared 100.
  const State::View partial = State::refresh({40, 100, {}});
  EXPECT_EQ(partial.ringCounter, 40u);
  EXPECT_EQ(partial.ringTotal, 100u);

  // Once the server told the size, the limit follows it, not the caller's.
  EXPECT_EQ(State::refresh({{}, 100, {}, 104857601}).button, Button::TooLarge);
  // Reversed: a caller's size of 104857601 with a server size of 100 still offers Download.
  EXPECT_EQ(State::refresh({{}, 104857601, {}, 100}).button, Button::Download);
}

// The part of a download cut short is never the file: its size shows as
// progress and is resumed, whatever it holds, never previewed.
TEST(AttachmentDownloadStateTest, APartShowsItsProgressAndIsResumedNeverPreviewed) {
  struct Case {
    const char* what;
    std::uint64_t part;
    std::optional<std::string> transfer;
    Button button;
    bool enabled;
    std::uint64_t ringCounter;
  };
  // Even a part holding all 100 bytes offers Continue rather than Preview. A 130-byte part shows a
  // full ring, with the counter capped at the total of 100.
  const Case cases[] = {
      {"half a part, idle", 50, {}, Button::Continue, true, 50},
      {"half a part, receiving", 50, core::transfer::kIsDownloadingData, Button::Downloading, false, 50},
      {"a part of every byte, not yet put in place", 100, {}, Button::Continue, true, 100},
      {"a part longer than the file", 130, {}, Button::Continue, true, 100},
  };
  for (const auto& c : cases) {
    State::Inputs in{c.part, 100, c.transfer};
    // Set after construction because the brace list fills only the first three fields.
    in.localIsPart = true;
    const State::View view = State::refresh(in);
    EXPECT_EQ(view.button, c.button) << c.what;
    EXPECT_EQ(view.enabled, c.enabled) << c.what;
    EXPECT_EQ(view.ring, Ring::Shown) << c.what;
    EXPECT_EQ(view.ringCounter, c.ringCounter) << c.what;
    EXPECT_EQ(view.ringTotal, 100u) << c.what;
    EXPECT_FALSE(State::pressOpensPreview(in)) << c.what;
  }
  // The information answer: resumed from the part's end; a part longer than the file, from the start.
  const auto resume = State::afterInfo(50, 100, true);
  EXPECT_EQ(resume.next, State::Next::RequestData);
  EXPECT_EQ(resume.offset, 50u);
  EXPECT_EQ(State::afterInfo(100, 100, true).next, State::Next::RequestData);
  EXPECT_EQ(State::afterInfo(100, 100, true).offset, 100u) << "the last step puts it in place";
  // A 130-byte part of a 100-byte file restarts at 0 yet is not discarded, unlike a finished copy
  // of 120.
  EXPECT_EQ(State::afterInfo(130, 100, true).offset, 0u);
  EXPECT_FALSE(State::afterInfo(130, 100, true).discardLocalCopy);
  // Without a server size a part still asks for data, where a finished copy would preview.
  EXPECT_EQ(State::afterInfo(50, std::nullopt, true).next, State::Next::RequestData) << "never previewed";
}

// afterInfo without the part flag treats local bytes as a finished copy. A smaller copy resumes at
// its size, an equal one previews, and a larger one is discarded and fetched from 0. A server size
// over 104857600 gives TooLarge even when a copy exists.
TEST(AttachmentDownloadStateTest, InformationAnswerResumesPreviewsOrStartsAgain) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> local;
    std::optional<std::uint64_t> serverSize;
    State::Next next;
    std::uint64_t offset;
    bool discard;
  };
  const Case cases[] = {
      {"no copy", {}, 100, State::Next::RequestData, 0, false},
      {"partial copy resumes at its size", 40, 100, State::Next::RequestData, 40, false},
      {"complete copy", 100, 100, State::Next::Preview, 0, false},
      {"larger copy goes and the file comes from 0", 120, 100, State::Next::RequestData, 0, true},
      // The limit is the server's size's, whatever the caller said.
      {"server size at the limit", {}, 104857600, State::Next::RequestData, 0, false},
      {"server size over the limit", {}, 104857601, State::Next::TooLarge, 0, false},
      {"server size over the limit, with a copy", 40, 104857601, State::Next::TooLarge, 0, false},
      // Without a size (or 0) a copy is never deleted: it shows as it is.
      {"no server size, no copy", {}, {}, State::Next::RequestData, 0, false},
      {"no server size, a copy", 120, {}, State::Next::Preview, 0, false},
      {"server size 0, a copy", 120, 0, State::Next::Preview, 0, false},
  };
  for (const auto& c : cases) {
    const State::AfterInfo after = State::afterInfo(c.local, c.serverSize);
    EXPECT_EQ(after.next, c.next) << c.what;
    EXPECT_EQ(after.offset, c.offset) << c.what;
    EXPECT_EQ(after.discardLocalCopy, c.discard) << c.what;
  }
}

}  // namespace
