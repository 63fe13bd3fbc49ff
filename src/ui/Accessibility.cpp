#include "ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <map>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DXAlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/PageControl.h"
#include "ui/PressableView.h"
#include "ui/ProgressNotice.h"
#include "ui/QZPickerCheckBox.h"
#include "ui/StatusNotice.h"
#include "ui/Switch.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr const char* kRoleProperty = "kvxAccessibleRole";

template <typename T>
T* nearest(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* found = qobject_cast<T*>(p)) return found;
  }
  return nullptr;
}

// The texts of the visible labels inside a view, in tree order, joined.
QString labelTexts(const QWidget* view) {
  QStringList texts;
  for (Label* label : view->findChildren<Label*>()) {
    if (label->isVisibleTo(view) && !label->text().trimmed().isEmpty()) texts << label->text().trimmed();
  }
  return texts.join(QStringLiteral(", "));
}

// The names given to the visible views inside a view, in tree order, joined.
QString givenNames(const QWidget* view) {
  QStringList names;
  for (const QWidget* w : view->findChildren<QWidget*>()) {
    if (w->isVisibleTo(view) && !w->accessibleName().trimmed().isEmpty()) names << w->accessibleName().trimmed();
  }
  return names.join(QStringLiteral(", "));
}

QString cellName(const TableViewCell* cell) {
  if (!cell->accessibleName().isEmpty()) return cell->accessibleName();
  if (cell->textLabel() && !cell->textLabel()->text().isEmpty() && cell->textLabel()->isVisibleTo(cell))
    return cell->textLabel()->text();
  // A row drawn without labels (a chat message: its sender's picture and
  // its text) reads as the names its views were given.
  const QString labels = labelTexts(cell);
  return labels.isEmpty() ? givenNames(cell) : labels;
}

// What a kit view reads as, when no accessible name was given to it.
QString shownName(QWidget* w) {
  if (auto* button = qobject_cast<Button*>(w)) {
    const QString title = button->titleForState(ControlStateNormal);
    // A button without a title over a row (a picker row's full-row button) is named by the row.
    if (!title.isEmpty()) return title;
    if (auto* cell = nearest<TableViewCell>(w)) return cellName(cell);
    return {};
  }
  if (auto* label = qobject_cast<Label*>(w)) return label->text();
  if (auto* cell = qobject_cast<TableViewCell*>(w)) return cellName(cell);
  if (auto* alert = qobject_cast<AlertView*>(w)) return alert->title().isEmpty() ? alert->message() : alert->title();
  if (auto* sheet = qobject_cast<ActionSheet*>(w)) return sheet->title();
  if (auto* dialog = qobject_cast<DXAlertView*>(w)) return dialog->alertTitleLabel()->text();
  if (auto* notice = qobject_cast<StatusNotice*>(w)) return notice->text();
  if (auto* notice = qobject_cast<ProgressNotice*>(w)) return notice->status();
  if (qobject_cast<Switch*>(w) || qobject_cast<QZPickerCheckBox*>(w)) {
    // A switch or a box in a row is named by the row.
    if (auto* cell = nearest<TableViewCell>(w)) return cellName(cell);
  }
  return {};
}

QAccessible::Role kitRole(QWidget* w) {
  // A control that takes no touches is drawing, not a control.
  if (auto* control = qobject_cast<Control*>(w); control && !control->isUserInteractionEnabled())
    return QAccessible::Client;
  if (const QAccessible::Role assigned = assignedAccessibleRole(w); assigned != QAccessible::NoRole) return assigned;
  if (qobject_cast<Switch*>(w) || qobject_cast<QZPickerCheckBox*>(w)) return QAccessible::CheckBox;
  if (qobject_cast<Button*>(w)) return QAccessible::Button;
  if (qobject_cast<Label*>(w) || qobject_cast<PageControl*>(w)) return QAccessible::StaticText;
  if (qobject_cast<TableViewCell*>(w)) return QAccessible::ListItem;
  if (qobject_cast<TableView*>(w)) return QAccessible::List;
  if (qobject_cast<TabBar*>(w)) return QAccessible::PageTabList;
  if (qobject_cast<AlertView*>(w)) return QAccessible::AlertMessage;
  if (qobject_cast<ActionSheet*>(w) || qobject_cast<DXAlertView*>(w)) return QAccessible::Dialog;
  if (qobject_cast<StatusNotice*>(w)) return QAccessible::StatusBar;
  if (qobject_cast<ProgressNotice*>(w)) return QAccessible::Notification;
  if (qobject_cast<ActivityIndicator*>(w)) return QAccessible::ProgressBar;
  if (qobject_cast<NavigationBar*>(w)) return QAccessible::ToolBar;
  if (qobject_cast<Window*>(w)) return QAccessible::Window;
  if (qobject_cast<ImageView*>(w) && !w->accessibleName().isEmpty()) return QAccessible::Graphic;
  return QAccessible::Client;
}

bool isToggle(QAccessible::Role role) { return role == QAccessible::CheckBox; }
bool isPressable(QAccessible::Role role) {
  return role == QAccessible::Button || role == QAccessible::PageTab || role == QAccessible::MenuItem ||
         role == QAccessible::CheckBox || role == QAccessible::ListItem || role == QAccessible::Link;
}

// Presses a kit view as a tap would.
void activateView(QWidget* w) {
  if (auto* control = qobject_cast<Control*>(w)) {
    control->activate();
  } else if (auto* box = qobject_cast<QZPickerCheckBox*>(w)) {
    box->actionTap();
  } else if (auto* cell = qobject_cast<TableViewCell*>(w)) {
    cell->activate();
  } else if (auto* pressable = dynamic_cast<Pressable*>(w)) {
    pressable->press();
  } else {
    pressView(w);
  }
}

class KitAccessible : public QAccessibleWidget {
 public:
  KitAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  // Asked each time: a screen may give a role after the interface was made.
  QAccessible::Role role() const override { return kitRole(widget()); }

  QString text(QAccessible::Text t) const override {
    QString value = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && value.isEmpty()) value = shownName(widget());
    if (t == QAccessible::Description && value.isEmpty()) {
      if (auto* alert = qobject_cast<AlertView*>(widget()); alert && !alert->title().isEmpty()) return alert->message();
      if (auto* cell = qobject_cast<TableViewCell*>(widget()); cell && cell->detailTextLabel())
        return cell->detailTextLabel()->text();
    }
    return value;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    QWidget* w = widget();
    const QAccessible::Role r = role();
    if (auto* control = qobject_cast<Control*>(w)) {
      if (!control->isEnabled()) {
        s.disabled = true;
        s.focusable = false;
      }
      s.pressed = control->isHighlighted() && r != QAccessible::CheckBox;
      if (r == QAccessible::PageTab || r == QAccessible::MenuItem) {
        s.selectable = true;
        s.selected = control->isSelected();
      }
      if (isToggle(r)) {
        s.checkable = true;
        auto* sw = qobject_cast<Switch*>(w);
        s.checked = sw ? sw->isOn() : control->isSelected();
      }
    } else if (auto* box = qobject_cast<QZPickerCheckBox*>(w)) {
      s.checkable = true;
      s.checked = box->checked();
    } else if (auto* cell = qobject_cast<TableViewCell*>(w)) {
      s.selectable = true;
      s.selected = cell->isSelected();
    } else if (auto* spinner = qobject_cast<ActivityIndicator*>(w)) {
      s.busy = spinner->isAnimating();
    } else if (r == QAccessible::AlertMessage || r == QAccessible::Dialog) {
      s.modal = true;
    }
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const QAccessible::Role r = role();
    if (isPressable(r) && !state().disabled) {
      names.prepend(pressAction());
      if (isToggle(r)) names.prepend(toggleAction());
    }
    return names;
  }

  void doAction(const QString& name) override {
    if ((name == pressAction() || name == toggleAction()) && actionNames().contains(name)) {
      activateView(widget());
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// One item of the platform's tab bar, which draws its items itself.
class TabItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabItemAccessible(TabBar* bar, int index) : bar_(bar), index_(index) {}

  bool isValid() const override { return bar_ && index_ < static_cast<int>(bar_->items().size()); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    TabBarItem* item = bar_->items()[index_];
    return item ? item->title() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = bar_->itemRect(index_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.selected = bar_->selectedIndex() == index_;
    s.invisible = !bar_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) emit bar_->itemTapped(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TabBar> bar_;
  int index_;
};

// The platform's tab bar with one child per item, unless a bar of the
// program's own covers it (then that bar's items are the tabs).
class TabBarAccessible : public KitAccessible {
 public:
  explicit TabBarAccessible(TabBar* bar) : KitAccessible(bar, QAccessible::PageTabList) {}
  QAccessible::Role role() const override { return QAccessible::PageTabList; }
  ~TabBarAccessible() override {
    for (const auto& [index, id] : items_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return itemCount() + KitAccessible::childCount(); }
  QAccessibleInterface* child(int index) const override {
    const int n = itemCount();
    if (index < 0) return nullptr;
    if (index >= n) return KitAccessible::child(index - n);
    auto it = items_.find(index);
    if (it == items_.end()) {
      auto* item = new TabItemAccessible(bar(), index);
      it = items_.emplace(index, QAccessible::registerAccessibleInterface(item)).first;
    }
    return QAccessible::accessibleInterface(it->second);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : items_) {
      if (QAccessible::accessibleInterface(id) == child) return index;
    }
    const int widgetIndex = KitAccessible::indexOfChild(child);
    return widgetIndex < 0 ? -1 : widgetIndex + itemCount();
  }

 private:
  TabBar* bar() const { return static_cast<TabBar*>(widget()); }
  int itemCount() const {
    for (QWidget* cover : subviewsOf(bar())) {
      if (cover->isVisibleTo(bar()) && cover->geometry().contains(bar()->rect())) return 0;
    }
    return static_cast<int>(bar()->items().size());
  }
  mutable std::map<int, QAccessible::Id> items_;
};

// Every kit view answers with its own interface; other widgets are Qt's.
QAccessibleInterface* kitFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<View*>(object);
  if (!w) return nullptr;
  if (auto* bar = qobject_cast<TabBar*>(w)) return new TabBarAccessible(bar);
  return new KitAccessible(w, kitRole(w));
}

}  // namespace

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(kitFactory);
}

void setAccessibleRole(QWidget* view, QAccessible::Role role) {
  if (view) view->setProperty(kRoleProperty, static_cast<int>(role));
}

QAccessible::Role assignedAccessibleRole(const QWidget* view) {
  const QVariant role = view ? view->property(kRoleProperty) : QVariant();
  return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::NoRole;
}

void announceAlert(QWidget* alert) {
  QAccessibleEvent shown(alert, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  QAccessibleEvent event(alert, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

void announceNotice(QWidget* notice) {
  QAccessibleEvent named(notice, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  announceAlert(notice);
}

}  // namespace ui
