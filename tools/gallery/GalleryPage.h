#pragma once
#include <QColor>
#include <QCoreApplication>
#include <QString>

#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace gallery {

inline const QColor kPageGrey(239, 239, 244);

// A grey capital caption over a group of samples.
inline ui::Label* caption(ui::View* parent, const QString& text, int y) {
  auto* label = new ui::Label(QRect(15, y, 290, 22), parent);
  label->setText(text.toUpper());
  label->setFont(ui::systemFont(12));
  label->setTextColor(QColor(109, 109, 114));
  return label;
}

// Runs the events waiting, and those they post in turn, so the samples are
// laid out and painted before they are looked at.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A page in a scroll view on the grey background; `build` fills its content
// and answers the content's height.
class Page : public ui::Screen {
 public:
  explicit Page(const QString& title) { setTitle(title); }

 protected:
  void viewDidLoad() override {
    setBackgroundColor(kPageGrey);
    scroll_ = new ui::ScrollView(rect(), nullptr);
    ui::setAutoresizingMask(scroll_, ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(scroll_);
    content_ = new ui::View(QRect(0, 0, 320, 100));
    scroll_->addSubview(content_);
    const int height = build(content_);
    content_->setFrame(QRect(0, 0, 320, height));
    scroll_->setContentSize(QSizeF(320, height));
  }
  void layoutSubviews() override {
    if (scroll_) scroll_->setFrame(rect());
  }
  virtual int build(ui::View* content) = 0;

  ui::ScrollView* scroll_ = nullptr;
  ui::View* content_ = nullptr;
};

}  // namespace gallery
