#pragma once
#include <QPointer>
#include <optional>

#include "ui/GroupedTableCell.h"
#include "ui/ImageView.h"

namespace ui {

class Button;
class ImageView;

// The contact row shared by the contact, group, search, conversation and
// file screens: a rounded 44-point avatar (the cell's image view), the name
// and a detail line, a grey cover over the avatar of an offline user, a
// check box for picker screens and a clear button over the whole row. Always
// the subtitle style, whatever style it is asked for.
class DetailContactCell : public GroupedTableCell {
  Q_OBJECT
 public:
  DetailContactCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
  ~DetailContactCell() override;

  std::optional<IndexPath> indexPath() const { return indexPath_; }
  void setIndexPath(const std::optional<IndexPath>& indexPath) { indexPath_ = indexPath; }
  ImageView* avatarMaskView() const { return avatarMaskView_; }
  ImageView* statusImageView() const { return statusImageView_; }
  Button* checkBtn() const { return checkBtn_; }
  Button* bgBtn() const { return bgBtn_; }

  // A picker's row: the check box shows whether the row is picked, and the
  // clear button over the row takes the taps and is the check box a screen
  // reader reads, by the row's name, checked or not. Not pickable: no box,
  // and the row's button takes nothing. The screen hooks the button's action.
  void setPicking(bool pickable, bool picked);
  // A picker's row of someone who cannot be picked (already in the group):
  // no box, no taps, and read as the person, unavailable, with `reason`.
  void setUnpickable(const QString& reason);

 protected:
  void layoutSubviews() override;

 private:
  std::optional<IndexPath> indexPath_;
  ImageView* avatarMaskView_;
  QPointer<ImageView> statusImageView_;
  QPointer<ImageView> avatarOverlay_;
  Button* checkBtn_;
  Button* bgBtn_;
};

}  // namespace ui
