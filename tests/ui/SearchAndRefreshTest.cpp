// The search bar and the pull-to-refresh header of the kit.
#include <QLineEdit>

#include "UiTestSupport.h"
#include "ui/Button.h"
#include "ui/RefreshHeaderView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using uitest::UiTest;

struct SearchLog : ui::SearchBarDelegate {
  std::vector<std::string> calls;
  bool allowEditing = true;
  bool searchBarShouldBeginEditing(ui::SearchBar&) override {
    calls.push_back("should");
    return allowEditing;
  }
  void searchBarTextDidBeginEditing(ui::SearchBar&) override { calls.push_back("begin"); }
  void searchBarTextDidEndEditing(ui::SearchBar&) override { calls.push_back("end"); }
  void searchBarTextDidChange(ui::SearchBar&, const QString& text) override {
    calls.push_back("text " + text.toStdString());
  }
  void searchBarSearchButtonClicked(ui::SearchBar&) override { calls.push_back("search"); }
  void searchBarCancelButtonClicked(ui::SearchBar&) override { calls.push_back("cancel"); }
};

std::string joined(const std::vector<std::string>& calls) {
  std::string s;
  for (const auto& c : calls) s += (s.empty() ? "" : ", ") + c;
  return s;
}

TEST_F(UiTest, SearchBarTellsItsDelegateAndItsCancelEndsTheSearch) {
  auto* bar = new ui::SearchBar(QRect(0, 0, 320, 40), window.get());
  bar->show();
  SearchLog log;
  bar->setDelegate(&log);
  bar->setPlaceholder("Search");
  EXPECT_EQ(bar->textField()->lineEdit()->accessibleName(), "Search");
  EXPECT_EQ(bar->cancelButton()->accessibleName(), "Cancel");
  EXPECT_FALSE(bar->cancelButton()->isVisible());
  // A window's first focus does not start a search; a click does.
  EXPECT_EQ(bar->textField()->lineEdit()->focusPolicy(), Qt::ClickFocus);

  ASSERT_TRUE(bar->becomeFirstResponder());
  EXPECT_TRUE(bar->cancelButton()->isVisible());
  EXPECT_LT(bar->textField()->geometry().right(), bar->cancelButton()->geometry().left());
  bar->textField()->typeText("ab");
  bar->textField()->pressReturn();
  uitest::tap(bar->cancelButton());
  EXPECT_EQ(joined(log.calls), "should, begin, text ab, search, cancel, text , end");
  EXPECT_FALSE(bar->isEditing());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(bar->cancelButton()->isVisible());

  // A delegate that refuses keeps the bar from editing.
  log.calls.clear();
  log.allowEditing = false;
  EXPECT_FALSE(bar->becomeFirstResponder());
  EXPECT_FALSE(bar->isEditing());
  EXPECT_EQ(joined(log.calls), "should");
}

struct RefreshingRows : ui::TableViewDataSource, ui::RefreshHeaderDelegate {
  int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return new ui::TableViewCell(ui::CellStyle::Default, "row");
  }
  void refreshViewBeginRefreshing(ui::RefreshHeaderView&) override { ++refreshes; }
  int refreshes = 0;
};

TEST_F(UiTest, RefreshHeaderStartsOnlyWhenPulledPastItsHeightAndHoldsTheContentUntilEnded) {
  RefreshingRows rows;
  auto* table = new ui::TableView(QRect(0, 0, 320, 400), ui::TableViewStyle::Plain, window.get());
  table->setAlwaysBounceVertical(true);
  table->setDataSource(&rows);
  table->show();
  auto* header = new ui::RefreshHeaderView(table);
  header->setDelegate(&rows);
  EXPECT_EQ(header->statusText(), "Pull down to refresh");

  // Half the finger's travel beyond the edge: 80 points pull the content 40.
  table->dragBy(QPointF(100, 20), QPointF(100, 100));
  EXPECT_EQ(rows.refreshes, 0);
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_EQ(table->contentOffset().y(), 0);

  table->dragBy(QPointF(100, 20), QPointF(100, 160));
  EXPECT_EQ(rows.refreshes, 1);
  EXPECT_TRUE(header->isRefreshing());
  EXPECT_EQ(header->statusText(), "Loading...");
  EXPECT_EQ(table->contentInset().top, ui::RefreshHeaderView::kHeight);
  EXPECT_EQ(table->contentOffset().y(), -ui::RefreshHeaderView::kHeight);
  // Lies just above the content, in the gap the pull opened.
  EXPECT_EQ(header->geometry(), QRect(0, 0, 320, ui::RefreshHeaderView::kHeight));
  // Starting again while it refreshes does nothing.
  header->beginRefreshing();
  EXPECT_EQ(rows.refreshes, 1);

  header->endRefreshing();
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_EQ(header->statusText(), "Pull down to refresh");
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(table->contentOffset().y(), 0);
  header->endRefreshing();
  EXPECT_EQ(table->contentInset().top, 0);

  // Its owner may start it: the same as a pull.
  header->beginRefreshing();
  EXPECT_EQ(rows.refreshes, 2);
  EXPECT_EQ(table->contentOffset().y(), -ui::RefreshHeaderView::kHeight);
  table->setDataSource(nullptr);
}

}  // namespace
