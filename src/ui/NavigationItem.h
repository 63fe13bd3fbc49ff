#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/BarButtonItem.h"

namespace ui {

class View;

// What a screen shows in the navigation bar while it is on top: its title
// view and its left and right items (owned by the item).
class NavigationItem : public QObject {
  Q_OBJECT
 public:
  explicit NavigationItem(QObject* parent = nullptr);
  ~NavigationItem() override;

  // Every title in the client is drawn by its own title view: setTitle builds
  // a new one each time and leaves the item's own title unset.
  void setTitle(const QString& title);
  // The item's own title (never set by setTitle).
  QString title() const { return title_; }

  QWidget* titleView() const { return titleView_; }
  // Takes ownership; the previous title view is deleted.
  void setTitleView(QWidget* view);

  BarButtonItem* leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(BarButtonItem* item);
  BarButtonItem* rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(BarButtonItem* item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);

 signals:
  void changed();

 private:
  QString title_;
  QPointer<QWidget> titleView_;
  QPointer<BarButtonItem> left_;
  QPointer<BarButtonItem> right_;
  bool hidesBackButton_ = false;
};

// The client's title view: a 200 x 44 view at x 60 holding a centred white
// bold 16-point label with the title.
View* makeCustomTitleView(const QString& title);

}  // namespace ui
