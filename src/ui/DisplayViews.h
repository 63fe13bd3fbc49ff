#pragma once
#include <QString>

class QWidget;

namespace ui {

// A text dump of a view tree, one line a view: "-" once per level, then
// "[%2d] ClassName" (the class name without its namespace).
QString displaySubView(QWidget* view);
void dumpView(QWidget* view, int indent, QString& into);

}  // namespace ui
