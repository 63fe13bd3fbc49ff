#pragma once
#include <QString>
#include <memory>

#include "ui/Image.h"
#include "ui/View.h"

class QMovie;

namespace screens {

// A picture view for an image resource named without its type: an animated
// GIF plays (":/images/<name>.gif"), any other picture of that name shows
// still. Takes no touches.
class GifImageView : public ui::View {
  Q_OBJECT
 public:
  explicit GifImageView(const QString& resourceName, QWidget* parent = nullptr);
  ~GifImageView() override;

  const QString& resourceName() const { return name_; }
  bool isAnimated() const { return movie_ != nullptr; }
  bool hasPicture() const { return movie_ != nullptr || !still_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  std::unique_ptr<QMovie> movie_;
  ui::Image still_;
};

}  // namespace screens
