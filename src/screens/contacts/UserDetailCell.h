#pragma once
#include <QStringList>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

namespace screens {

// A row of the contact details' fields: the field title at the left and its
// value beside it, both in system font 14.
class UserDetailCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "UserDetailCell";
  static constexpr int kTitleWidth = 40;

  // The title column that fits every one of the titles (at least 40 points).
  static int titleWidthFor(const QStringList& titles);

  explicit UserDetailCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::Label* nameLabel() const { return nameLabel_; }
  ui::Label* detailLabel() const { return detailLabel_; }
  void setTitleWidth(int width);

 protected:
  void layoutSubviews() override;

 private:
  ui::Label* nameLabel_;
  ui::Label* detailLabel_;
  int titleWidth_ = kTitleWidth;
};

}  // namespace screens
