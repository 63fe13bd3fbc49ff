/*
 * Builds the view-tree dump depth first from one widget through its child widgets, appending one
 * line per widget to a shared string.
 */
#include "ui/DisplayViews.h"

#include <QWidget>

namespace ui {

namespace {
QString shortClassName(const QWidget* view) {
  const QString full = QString::fromLatin1(view->metaObject()->className());
  const int cut = full.lastIndexOf("::");
  return cut < 0 ? full : full.mid(cut + 2);
}
}  // namespace

void dumpView(QWidget* view, int indent, QString& into) {
  if (!view) return;
  // A negative indent draws no dashes but still shows its value in the brackets.
  into += QString(std::max(0, indent), '-');
  into += QString::asprintf("[%2d] ", indent) + shortClassName(view) + "\n";
  for (QObject* child : view->children()) {
    // Non-widget children and child widgets that are windows of their own are left out.
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) dumpView(w, indent + 1, into);
  }
}

QString displaySubView(QWidget* view) {
  QString text;
  dumpView(view, 0, text);
  return text;
}

}  // namespace ui
