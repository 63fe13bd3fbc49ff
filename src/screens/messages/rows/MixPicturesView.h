#pragma once
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

namespace screens {

// Pictures that follow one another in a mixed row, drawn by one view: a
// row of two hundred pictures costs one widget, and a paint draws only the
// pictures it exposes. Each picture fills its own frame (in the view's
// coordinates) with rounded corners; a tap on one of them (not on the gaps
// between them) runs `tapped`.
class MixPicturesView : public ui::View {
  Q_OBJECT
 public:
  static constexpr double kCornerRadius = 8;

  struct Picture {
    ui::Image image;
    QRectF frame;
  };
  explicit MixPicturesView(std::vector<Picture> pictures, QWidget* parent = nullptr);

  const std::vector<Picture>& pictures() const { return pictures_; }
  // The picture under a point of the view, if any.
  std::optional<std::size_t> pictureAt(const QPointF& point) const;

  std::function<void()> tapped;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Picture> pictures_;
};

}  // namespace screens
