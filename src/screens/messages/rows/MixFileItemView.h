#pragma once
#include <QRect>
#include <QString>

#include "ui/Image.h"
#include "ui/View.h"

namespace screens {

// A mixed row's file or folder piece, 204 x 40, drawn by one view: its
// icon, its name (bold, cut at its end to fit) and its size under the name
// on the right. A row of two hundred files costs two hundred widgets, not
// eight hundred, and only the items in view lay their names out. The row
// makes it a button named by the file; its size is its description.
class MixFileItemView : public ui::View {
  Q_OBJECT
 public:
  // Where its parts stand in the item.
  static constexpr QRect kIconFrame{12, 0, 35, 40};
  static constexpr QRect kNameFrame{49, 0, 160, 16};
  static constexpr QRect kSizeFrame{155, 16, 45, 16};

  MixFileItemView(const QRect& frame, ui::Image icon, QString name, QString size, QWidget* parent = nullptr);

  const ui::Image& icon() const { return icon_; }
  const QString& nameText() const { return name_; }
  const QString& sizeText() const { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::Image icon_;
  QString name_;
  QString size_;
};

}  // namespace screens
