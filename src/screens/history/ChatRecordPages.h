#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Message.h"
#include "data/QZDAO.h"

namespace screens {

// The history viewer's pages, widget-free: the stored messages of one
// conversation ten a page, oldest page first. Opening reads the number of
// messages the store keeps for the conversation and marks how far the
// history goes; from then on the page count and the
// search cover the messages stored at that moment, and each page is read
// from the store when it is shown (one index step from the page before, so
// a page costs the same in any history). Nothing here touches the
// conversation manager's records.
class ChatRecordPages {
 public:
  using MessageRef = std::shared_ptr<data::Message>;
  static constexpr std::int64_t kPageSize = 10;

  ChatRecordPages(data::QZDAO& store, std::string conversationID);
  ~ChatRecordPages();
  ChatRecordPages(const ChatRecordPages&) = delete;
  ChatRecordPages& operator=(const ChatRecordPages&) = delete;

  // Reads the history's size and shows its newest page.
  void open();

  std::int64_t messageCount() const { return count_; }
  // ceil(count / 10); 0 without messages.
  std::int64_t pageCount() const;
  // The page shown; -1 without pages.
  std::int64_t pageIndex() const { return index_; }
  // "page/pages"; "1/1" without pages.
  std::string pageLabel() const;
  // Whether the first and previous buttons, and the next and last ones, act.
  bool canGoBack() const { return pageCount() > 1 && index_ > 0; }
  bool canGoForward() const { return pageCount() > 1 && index_ < pageCount() - 1; }

  // Each reads the page again, also when it is the one shown; out of range
  // (and without pages) nothing changes.
  void showFirst() { show(0); }
  void showPrevious() { show(index_ - 1); }
  void showNext() { show(index_ + 1); }
  void showLast() { show(pageCount() - 1); }
  void show(std::int64_t index);

  // The messages of the page shown, oldest first.
  const std::vector<MessageRef>& pageMessages() const { return page_.messages; }
  // The page's message with that ID, or nullptr.
  MessageRef pageMessageWithID(const std::string& messageID) const;

  // The search: the messages whose text holds `text` exactly as written,
  // oldest first (nothing for an empty text), read off the main thread a
  // page of `kSearchPageSize` at a time. A new search drops the results and
  // cancels the one running; `changed` is called on the main thread each
  // time a page has been added (never for a cancelled search).
  static constexpr std::int64_t kSearchPageSize = 20;
  void search(const std::string& text, std::function<void()> changed);
  // Asks for the next page of results, unless one is being read or the
  // search has reached the end.
  void searchMore();
  void cancelSearch();
  const std::vector<MessageRef>& searchResults() const { return results_; }
  bool isSearching() const { return searching_ != nullptr; }
  bool searchHasMore() const { return resumeAfter_.has_value(); }

 private:
  std::int64_t pageSize(std::int64_t index) const;
  void readSearchPage();

  data::QZDAO& store_;
  std::string conversationID_;
  std::int64_t upTo_ = 0;
  std::int64_t count_ = 0;
  std::int64_t index_ = -1;
  data::QZDAO::HistoryPage page_;
  // The search: its text, what it found, where its next page starts, and
  // the cancel flag of the page being read (none while idle).
  std::string searchText_;
  std::function<void()> searchChanged_;
  std::vector<MessageRef> results_;
  std::optional<data::QZDAO::StoredPosition> resumeAfter_;
  std::shared_ptr<std::atomic<bool>> searching_;
};

}  // namespace screens
