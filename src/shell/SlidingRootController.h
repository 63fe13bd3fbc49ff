#pragma once
#include <QWidget>

namespace shell {

// The window's root: a top view (the main screen) over an under-left view
// (the slide menu). Anchoring right moves the top view right by the reveal
// amount and uncovers the menu; reset puts it back. Owns both views.
class SlidingRootController : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDefaultReveal = 160;
  explicit SlidingRootController(QWidget* parent = nullptr);

  QWidget* topViewController() const { return top_; }
  // Replaces (and deletes) the top view; the view is reset.
  void setTopViewController(QWidget* top);
  // Deletes the top view now, so nothing of it outlives a logout.
  void clearTopViewController();
  QWidget* underLeftViewController() const { return underLeft_; }
  // `isSlideMenu` marks the slide menu, which the main screen installs once.
  void setUnderLeftViewController(QWidget* underLeft, bool isSlideMenu = false);
  bool hasSlideMenu() const { return underLeft_ && underLeftIsMenu_; }

  void setAnchorRightRevealAmount(int amount) { reveal_ = amount; }
  void anchorTopViewToRight();
  void resetTopView();
  bool isOpen() const { return open_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layout();

  QWidget* top_ = nullptr;
  QWidget* underLeft_ = nullptr;
  bool underLeftIsMenu_ = false;
  int reveal_ = kDefaultReveal;
  bool open_ = false;
};

}  // namespace shell
