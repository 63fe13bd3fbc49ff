#pragma once
#include <QPointer>
#include <functional>

#include "ui/Image.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

namespace ui {

class Button;

// The bar of a navigation controller: 44 points high, showing the top
// screen's title view and left and right items, or a back button (the image
// "new_nav_back") when the screen has no left item and is not the root.
// Custom views may also be added straight onto it (see CustomBarViews).
class NavigationBar : public View {
  Q_OBJECT
 public:
  explicit NavigationBar(QWidget* parent = nullptr);

  QColor barTintColor() const { return barTintColor_; }
  void setBarTintColor(const QColor& color);
  QColor tintColor() const { return tintColor_; }
  void setTintColor(const QColor& color);
  Image backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(const Image& image);
  // A translucent bar lets the screens extend under it.
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  // Shows the item's views (hiding those of the item shown before).
  void showItem(NavigationItem* item, bool showsBack);
  NavigationItem* topItem() const { return item_; }
  Button* backButton() const { return back_; }
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  // At the top of the window the bar's background reaches up under the
  // status bar; its items stay in the lower 44 points.
  void setStatusBarExtension(int height);
  int statusBarExtension() const { return extension_; }
  // The 44-point area that holds the items, in the bar's coordinates.
  QRect itemArea() const { return QRect(0, extension_, width(), height() - extension_); }

 protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void hideItemViews(NavigationItem* item);

  QColor barTintColor_;
  QColor tintColor_ = Qt::white;
  Image backgroundImage_;
  bool translucent_ = false;
  int extension_ = 0;
  QPointer<NavigationItem> item_;
  bool showsBack_ = false;
  Button* back_;
  std::function<void()> backAction_;
};

}  // namespace ui
