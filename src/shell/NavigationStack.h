#pragma once
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

namespace shell {

// A plain navigation stack for one tab: a bar with the top screen's title
// over the screens. Owns the screens it holds.
class NavigationStack : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 44;
  explicit NavigationStack(QWidget* root, QWidget* parent = nullptr);

  QWidget* rootViewController() const { return screens_.front(); }
  QWidget* topViewController() const { return screens_.back(); }
  int count() const { return static_cast<int>(screens_.size()); }
  void pushViewController(QWidget* screen);
  // Keeps the root; deletes the popped screen.
  void popViewController();
  QString title() const { return titleLabel_->text(); }

 private:
  void showTop();

  QLabel* titleLabel_;
  QStackedWidget* stack_;
  std::vector<QWidget*> screens_;
};

}  // namespace shell
