/*
 * Shows a named message picture: an animated GIF from the resources when one exists, otherwise the
 * still message image of that name. The view takes no input, and each frame change of the movie
 * schedules a repaint.
 */
#include "screens/messages/labels/GifImageView.h"

#include <QFile>
#include <QMovie>
#include <QPainter>

#include "screens/messages/labels/MessageArt.h"

namespace screens {

GifImageView::GifImageView(const QString& resourceName, QWidget* parent) : View(parent), name_(resourceName) {
  setUserInteractionEnabled(false);
  initMessageArt();
  const QString gif = ":/images/" + resourceName + ".gif";
  // An empty name or one containing "/" never becomes a movie path and falls back to the still
  // image.
  if (!resourceName.isEmpty() && !resourceName.contains('/') && QFile::exists(gif)) {
    movie_ = std::make_unique<QMovie>(gif);
    connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
    movie_->start();
  } else {
    still_ = messageImage(resourceName);
  }
}

GifImageView::~GifImageView() = default;

void GifImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (movie_) {
    // The frame is stretched over the whole view, without keeping its proportions.
    painter.drawPixmap(rect(), movie_->currentPixmap());
  } else if (!still_.isNull()) {
    still_.draw(painter, QRectF(rect()));
  }
}

}  // namespace screens
