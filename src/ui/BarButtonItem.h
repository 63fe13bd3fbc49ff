#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

class Button;

// An item of a navigation bar: a custom view (owned by the item, deleted
// with it) or a plain title that the bar draws as a button.
class BarButtonItem : public QObject {
  Q_OBJECT
 public:
  explicit BarButtonItem(QWidget* customView, QObject* parent = nullptr);
  BarButtonItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
  ~BarButtonItem() override;

  QWidget* customView() const { return customView_; }
  // The custom view when it is a button (the client's items are).
  Button* customButton() const;
  QString title() const { return title_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 private:
  QPointer<QWidget> customView_;
  QString title_;
  bool enabled_ = true;
  int tag_ = 0;
};

}  // namespace ui
