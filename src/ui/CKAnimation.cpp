/*
 * Runs a view transition by taking pictures of the view before and after applying the caller's
 * changes. An overlay child widget then paints those two pictures over the live view, following
 * the transition type and the animation's progress. The animation lasts kDuration, after which the
 * overlay is deleted later and finished runs. A null, hidden or animations-off view takes an
 * immediate path with no pictures.
 */
#include "ui/CKAnimation.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ui/Animations.h"

namespace ui {

namespace {

// Paints the view's picture before the change over its live content, moved
// or faded by the progress.
class TransitionOverlay : public QWidget {
 public:
  // The overlay ignores the mouse so clicks reach the live view, and it is raised above its
  // siblings. Its geometry is fixed to the view's rectangle when it is created.
  TransitionOverlay(QWidget* view, QPixmap before, QPixmap after, QString type, QString subtype)
      : QWidget(view), before_(std::move(before)), after_(std::move(after)), type_(std::move(type)),
        subtype_(std::move(subtype)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view->rect());
    raise();
    show();
  }
  void setProgress(double t) {
    t_ = t;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double w = width(), h = height();
    // The default offset sends the old picture left. This covers "fromRight", an empty subtype and
    // any other subtype. For example, a push at t = 0.5 with w = 300 draws the old picture at x =
    // -150 and the new one at x = 150.
    QPointF out(-w, 0);
    if (subtype_ == "fromLeft") out = QPointF(w, 0);
    if (subtype_ == "fromTop") out = QPointF(0, h);
    if (subtype_ == "fromBottom") out = QPointF(0, -h);
    if (type_ == "push") {
      p.drawPixmap(out * t_, before_);
      p.drawPixmap(-out * (1 - t_), after_);
    } else if (type_ == "moveIn") {
      p.drawPixmap(QPointF(0, 0), before_);
      p.drawPixmap(-out * (1 - t_), after_);
    } else if (type_ == "reveal") {
      p.drawPixmap(QPointF(0, 0), after_);
      p.drawPixmap(out * t_, before_);
    } else {
      // "fade" and any unknown type cross-fade: the new picture is drawn opaque and the old one
      // over it at opacity 1 - t.
      p.drawPixmap(QPointF(0, 0), after_);
      p.setOpacity(1 - t_);
      p.drawPixmap(QPointF(0, 0), before_);
    }
  }

 private:
  QPixmap before_, after_;
  QString type_, subtype_;
  double t_ = 0;
};

// The order matters: one picture before the changes, the changes themselves, then one picture
// after. The overlay has to cover the view's new content right away.
void run(QWidget* view, const QString& type, const QString& subtype, std::function<void()> finished,
         std::function<void()> changes) {
  if (!view || !Animations::enabled() || !view->isVisible()) {
    if (changes) changes();
    if (finished) finished();
    return;
  }
  QPixmap before = view->grab();
  if (changes) changes();
  QPixmap after = view->grab();
  auto* overlay = new TransitionOverlay(view, before, after, type, subtype);
  // The overlay is a child of the view and can be deleted along with it mid-animation. The guard
  // skips that work, and finished still runs.
  QPointer<TransitionOverlay> guard(overlay);
  animate(
      overlay, CKAnimation::kDuration,
      [guard](double t) {
        if (guard) guard->setProgress(t);
      },
      [guard, finished] {
        if (guard) guard->deleteLater();
        if (finished) finished();
      });
}

}  // namespace

// The transition number is ignored, and every transition is a fade.
void CKAnimation::startAnimationWithTransition(QWidget* view, int, std::function<void()> finished,
                                               std::function<void()> startBlock) {
  run(view, "fade", QString(), std::move(finished), std::move(startBlock));
}

void CKAnimation::startAnimationWithAnimationType(QWidget* view, const QString& type, const QString& subtype,
                                                  std::function<void()> finished,
                                                  std::function<void()> animatingBlock) {
  run(view, type, subtype, std::move(finished), std::move(animatingBlock));
}

}  // namespace ui
