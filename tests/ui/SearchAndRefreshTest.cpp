// The search bar and the pull-to-refresh header of the kit.
#include <QInputMethodEvent>
#include <QLineEdit>

#include "UiTestSupport.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/RefreshHeaderView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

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

// The field is a stop of the window's Tab order. Reached by Tab, or as the
// window's first focus, it starts nothing, so Tab passes over it; the
// person's first edit there begins the search as a click does, and the key
// goes into the field. A search on goes on when Tab comes back to it.
TEST_F(UiTest, SearchBarFieldIsATabStopWhoseFirstKeyBeginsTheSearch) {
  QApplication::setActiveWindow(window.get());
  auto button = [&](const char* title, int y) {
    auto* b = new ui::Button(ui::ButtonType::System, window.get());
    b->setTitle(title, ui::ControlStateNormal);
    b->setFrame(QRect(0, y, 320, 30));
    b->show();
    return b;
  };
  ui::Button* before = button("Before", 0);
  auto* bar = new ui::SearchBar(QRect(0, 40, 320, 40), window.get());
  bar->show();
  ui::Button* after = button("After", 90);
  SearchLog log;
  bar->setDelegate(&log);
  QLineEdit* edit = bar->textField()->lineEdit();
  flush();

  before->setFocus(Qt::OtherFocusReason);
  testsupport::pressKey(window.get(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), edit) << "Tab passed the search field";
  EXPECT_TRUE(ui::FocusRing::isAround(edit));
  EXPECT_EQ(joined(log.calls), "");
  EXPECT_FALSE(bar->isEditing());
  EXPECT_FALSE(bar->cancelButton()->isVisible());
  testsupport::pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  testsupport::pressKey(window.get(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  // Keys that edit nothing begin nothing.
  for (int key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Return, Qt::Key_Escape}) testsupport::pressKey(window.get(), key);
  EXPECT_EQ(joined(log.calls), "search");
  log.calls.clear();

  testsupport::typeKeys(window.get(), "ab");
  EXPECT_EQ(joined(log.calls), "should, begin, text a, text ab");
  EXPECT_EQ(bar->text(), "ab");
  EXPECT_TRUE(bar->isEditing());
  EXPECT_TRUE(bar->cancelButton()->isVisible());
  // Away (to Cancel) and back with Tab: the search on goes on at once.
  testsupport::pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), bar->cancelButton());
  EXPECT_FALSE(bar->isEditing());
  EXPECT_TRUE(bar->isSearching());
  testsupport::pressKey(window.get(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EXPECT_TRUE(bar->isEditing());
  EXPECT_EQ(joined(log.calls), "should, begin, text a, text ab, end, should, begin");
  uitest::tap(bar->cancelButton());
  log.calls.clear();

  // Text composed by an input method is the first edit too.
  edit->clearFocus();
  edit->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(bar->isEditing());
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("\u5F20"));
  QCoreApplication::sendEvent(edit, &composed);
  EXPECT_TRUE(bar->isEditing());
  EXPECT_EQ(bar->text(), QString::fromUtf8("\u5F20"));
  EXPECT_EQ(joined(log.calls), "should, begin, text \u5F20");
  uitest::tap(bar->cancelButton());
  log.calls.clear();

  // The window's first focus on the field begins nothing either; a click does.
  edit->clearFocus();
  edit->setFocus(Qt::ActiveWindowFocusReason);
  EXPECT_FALSE(bar->isEditing());
  uitest::tap(edit);
  EXPECT_TRUE(bar->isEditing());
  EXPECT_EQ(joined(log.calls), "should, begin");
  bar->setDelegate(nullptr);  // the log goes before the window
}

// A delegate that searches in a field of its own (an overlay it opens) gets
// the key that began the search there.
TEST_F(UiTest, SearchBarHandsTheFirstKeyToTheFieldItsDelegateOpened) {
  QApplication::setActiveWindow(window.get());
  auto* bar = new ui::SearchBar(QRect(0, 0, 320, 40), window.get());
  auto* own = new ui::TextField(QRect(0, 100, 320, 40), window.get());
  bar->show();
  own->show();
  struct OpensItsOwn : SearchLog {
    ui::TextField* own = nullptr;
    ui::SearchBar* bar = nullptr;
    bool searchBarShouldBeginEditing(ui::SearchBar&) override {
      calls.push_back("should");
      bar->hide();
      own->becomeFirstResponder();
      return false;
    }
  } log;
  log.own = own;
  log.bar = bar;
  bar->setDelegate(&log);
  flush();
  bar->textField()->lineEdit()->setFocus(Qt::TabFocusReason);
  testsupport::typeKeys(window.get(), "x");
  EXPECT_EQ(joined(log.calls), "should");
  EXPECT_EQ(own->text(), "x");
  EXPECT_EQ(bar->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), own->lineEdit());
  bar->setDelegate(nullptr);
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
