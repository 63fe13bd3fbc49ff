#pragma once
#include <QLabel>
#include <QWidget>

namespace shell {

// A tab's first screen at its simplest: a title for the navigation bar and
// a line of body text. The areas' screens start from it.
class RootScreen : public QWidget {
  Q_OBJECT
 public:
  RootScreen(const QString& title, QWidget* parent = nullptr);
  void setBodyText(const QString& text);
  QString bodyText() const { return body_->text(); }

 private:
  QLabel* body_;
};

}  // namespace shell
