/*
 * Pages through one conversation's stored history and searches it, widget-free. `open` fixes the
 * history's extent once, and every later page read and search page is bounded by that `upTo_`.
 * Moving a page uses the shown page's first or last position when the step is to a neighbour, and
 * an offset read otherwise. A search reads one page at a time off the main thread, each under a
 * fresh cancel flag. Only the callback of the current flag adds results, and `searchMore`
 * continues from `resumeAfter_` until the store returns none.
 */
#include "screens/history/ChatRecordPages.h"

namespace screens {

ChatRecordPages::ChatRecordPages(data::QZDAO& store, std::string conversationID)
    : store_(store), conversationID_(std::move(conversationID)) {}

// Cancelling here sets the running page's flag, so its callback returns before it touches this
// object.
ChatRecordPages::~ChatRecordPages() { cancelSearch(); }

void ChatRecordPages::open() {
  const data::QZDAO::HistoryExtent extent = store_.historyExtent(conversationID_);
  upTo_ = extent.upTo;
  count_ = extent.count;
  // With `index_` reset and the page emptied, `show` cannot step from a stale page, and an empty
  // history shows nothing with `index_` left at -1.
  index_ = -1;
  page_ = {};
  showLast();
}

std::int64_t ChatRecordPages::pageCount() const { return (count_ + kPageSize - 1) / kPageSize; }

std::string ChatRecordPages::pageLabel() const {
  if (pageCount() == 0) return "1/1";
  return std::to_string(index_ + 1) + "/" + std::to_string(pageCount());
}

// Every page holds ten messages but the last, which holds the rest.
std::int64_t ChatRecordPages::pageSize(std::int64_t index) const {
  // For example, 23 messages give 3 pages: pages 0 and 1 hold 10 and page 2 holds 23 - 10 * 2 = 3.
  return index < pageCount() - 1 ? kPageSize : count_ - kPageSize * (pageCount() - 1);
}

void ChatRecordPages::show(std::int64_t index) {
  // Out of range covers the empty history too: `pageCount()` is 0, so `showLast` asks for -1 and
  // nothing changes.
  if (index < 0 || index >= pageCount()) return;
  const std::int64_t size = pageSize(index);
  const auto& positions = page_.positions;
  data::QZDAO::HistoryPage page;
  // The ends are read from the history's edges, whatever was shown before. A neighbour steps from
  // the shown page's last or first position, and any other jump reads by offset (index 2 starts at
  // message 20).
  if (index == 0) {
    page = store_.historyPageAfter(conversationID_, std::nullopt, size, upTo_);
  } else if (index == pageCount() - 1) {
    page = store_.historyPageBefore(conversationID_, std::nullopt, size, upTo_);
  } else if (index == index_ + 1 && !positions.empty()) {
    page = store_.historyPageAfter(conversationID_, positions.back(), size, upTo_);
  } else if (index == index_ - 1 && !positions.empty()) {
    page = store_.historyPageBefore(conversationID_, positions.front(), size, upTo_);
  } else {
    page = store_.historyPageAtOffset(conversationID_, index * kPageSize, size, upTo_);
  }
  page_ = std::move(page);
  index_ = index;
}

ChatRecordPages::MessageRef ChatRecordPages::pageMessageWithID(const std::string& messageID) const {
  for (const auto& m : page_.messages)
    if (m && m->messageID == messageID) return m;
  return nullptr;
}

void ChatRecordPages::search(const std::string& text, std::function<void()> changed) {
  cancelSearch();
  searchText_ = text;
  searchChanged_ = std::move(changed);
  results_.clear();
  resumeAfter_.reset();
  // An empty text ends here with no results, no page being read and no resume point, so
  // `searchHasMore` is false.
  if (text.empty()) return;
  readSearchPage();
}

void ChatRecordPages::searchMore() {
  if (!searching_ && resumeAfter_) readSearchPage();
}

void ChatRecordPages::cancelSearch() {
  if (searching_) *searching_ = true;
  searching_.reset();
}

void ChatRecordPages::readSearchPage() {
  // Each page gets its own flag, so cancelling one search never stops a later one.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  searching_ = cancelled;
  // The page is handed over on the main thread and only while its search is
  // the current one: a cancelled search (a newer text, the viewer gone)
  // never reaches this object.
  store_.searchHistoryPage(conversationID_, searchText_, resumeAfter_, kSearchPageSize, upTo_, cancelled,
                           [this, cancelled](data::QZDAO::HistorySearchPage page) {
                             if (*cancelled) return;
                             // Clearing the flag marks the search idle, which lets `searchMore`
                             // ask for the next page.
                             searching_.reset();
                             results_.insert(results_.end(), page.messages.begin(), page.messages.end());
                             // An empty resume point from the store ends the search: `searchMore`
                             // then reads nothing.
                             resumeAfter_ = page.resumeAfter;
                             if (searchChanged_) searchChanged_();
                           });
}

}  // namespace screens
