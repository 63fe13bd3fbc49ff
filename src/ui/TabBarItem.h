#pragma once
#include <QObject>
#include <QString>

#include "ui/Image.h"

namespace ui {

// What a screen shows in the tab bar: title, images and a badge text.
class TabBarItem : public QObject {
  Q_OBJECT
 public:
  explicit TabBarItem(QObject* parent = nullptr) : QObject(parent) {}

  QString title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; emit changed(); }
  Image image() const { return image_; }
  void setImage(const Image& image) { image_ = image; emit changed(); }
  Image selectedImage() const { return selectedImage_; }
  void setSelectedImage(const Image& image) { selectedImage_ = image; emit changed(); }
  // Empty hides the badge.
  QString badgeValue() const { return badge_; }
  void setBadgeValue(const QString& badge) { badge_ = badge; emit changed(); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 signals:
  void changed();

 private:
  QString title_;
  Image image_;
  Image selectedImage_;
  QString badge_;
  int tag_ = 0;
};

}  // namespace ui
