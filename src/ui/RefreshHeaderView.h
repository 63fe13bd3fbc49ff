#pragma once
#include <QPointer>

#include "ui/View.h"

namespace ui {

class Label;
class RefreshHeaderView;
class ScrollView;

// What a pull-to-refresh header tells its delegate.
class RefreshHeaderDelegate {
 public:
  virtual ~RefreshHeaderDelegate() = default;
  // The header started refreshing: pulled far enough and let go, or started
  // by its owner.
  virtual void refreshViewBeginRefreshing(RefreshHeaderView& header) = 0;
};

// A pull-to-refresh header over a scroll view's content: pulled down past
// its height and let go it starts refreshing and holds the content below it
// (the top inset grows by its height) until its owner ends the refresh.
// It shows "Pull down to refresh", "Release to refresh" or a spinner with
// "Loading...". It lies in the scroll view under the content, following the
// content's top edge.
class RefreshHeaderView : public View {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  enum class State { Normal, Pulling, Refreshing };

  // Attaches itself to `scrollView`, which owns it.
  explicit RefreshHeaderView(ScrollView* scrollView);

  RefreshHeaderDelegate* delegate() const { return delegate_; }
  void setDelegate(RefreshHeaderDelegate* delegate) { delegate_ = delegate; }
  ScrollView* scrollView() const { return scrollView_; }

  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }
  QString statusText() const;

  // Starts refreshing (the delegate hears of it); nothing when it already is.
  void beginRefreshing();
  // Ends refreshing: the content moves back up; nothing when it is not.
  void endRefreshing();

 protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void follow();
  void dragEnded();
  void setState(State state);

  QPointer<ScrollView> scrollView_;
  RefreshHeaderDelegate* delegate_ = nullptr;
  Label* status_;
  State state_ = State::Normal;
  int spinTimer_ = 0;
  int spinStep_ = 0;
};

}  // namespace ui
