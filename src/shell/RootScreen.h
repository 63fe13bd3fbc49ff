#pragma once
#include "ui/Screen.h"

namespace ui {
class Label;
}

namespace shell {

// A tab's first screen at its simplest: a navigation title and a line of
// body text. The areas' minimal screens start from it until they are built.
class RootScreen : public ui::Screen {
  Q_OBJECT
 public:
  explicit RootScreen(const QString& title, QWidget* parent = nullptr);
  void setBodyText(const QString& text);
  QString bodyText() const;

 protected:
  void layoutSubviews() override;
  // Content below the body text starts here.
  int bodyBottom() const;

 private:
  ui::Label* body_;
};

}  // namespace shell
