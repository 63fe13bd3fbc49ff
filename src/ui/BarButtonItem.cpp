/*
 * Wraps a bar item around a widget, either the one given or a white title button it builds. The
 * destructor deletes that widget if it still exists.
 */
#include "ui/BarButtonItem.h"

#include "ui/Button.h"
#include "ui/Fonts.h"

namespace ui {

BarButtonItem::BarButtonItem(QWidget* customView, QObject* parent) : QObject(parent), customView_(customView) {}

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), title_(title) {
  auto* button = new Button(ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  button->setTitleColor(QColor(255, 255, 255, 110), ControlStateHighlighted);
  button->titleLabel()->setFont(systemFont(16));
  const QSize fit = button->sizeThatFits(QSize());
  // The button is 44 high and as wide as its fitted width plus 20, but at least 44; a fit of 30
  // gives 50.
  button->setFrame(QRect(0, 0, std::max(44, fit.width() + 20), 44));
  if (action) button->addTarget(TouchUpInside, [action](Control*) { action(); });
  customView_ = button;
}

BarButtonItem::~BarButtonItem() { delete customView_.data(); }

Button* BarButtonItem::customButton() const { return qobject_cast<Button*>(customView_.data()); }

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  // The flag is kept even when the custom view is not a button.
  if (Button* b = customButton()) b->setEnabled(enabled);
}

}  // namespace ui
