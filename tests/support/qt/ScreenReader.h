#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace testsupport {

// What a screen reader reads of one element: its role, name and states.
struct Reading {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  bool checked = false;
  bool selected = false;
  bool disabled = false;
  bool focusable = false;
};

inline Reading readingOf(QAccessibleInterface* element) {
  Reading r;
  if (!element) return r;
  const QAccessible::State s = element->state();
  r.role = element->role();
  r.name = element->text(QAccessible::Name);
  r.checked = s.checked;
  r.selected = s.selected;
  r.disabled = s.disabled;
  r.focusable = s.focusable;
  return r;
}

inline Reading readingOf(QObject* object) { return readingOf(QAccessible::queryAccessibleInterface(object)); }

// The role's name, for failure messages.
inline QString roleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button: return "button";
    case QAccessible::CheckBox: return "check box";
    case QAccessible::PageTab: return "page tab";
    case QAccessible::PageTabList: return "page tab list";
    case QAccessible::EditableText: return "text field";
    case QAccessible::ListItem: return "list item";
    case QAccessible::List: return "list";
    case QAccessible::StaticText: return "static text";
    case QAccessible::AlertMessage: return "alert";
    case QAccessible::Dialog: return "dialog";
    case QAccessible::MenuItem: return "menu item";
    case QAccessible::Client: return "filler";
    default: return QString("role %1").arg(int(role));
  }
}

// Visits every element shown under `root`, walking the accessible tree the
// way assistive technology does (children of children), not the widgets.
inline void walkShown(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
  if (!root || root->state().invisible) return;
  visit(root);
  for (int i = 0; i < root->childCount(); ++i) walkShown(root->child(i), visit);
}

// The first shown element under `root` with this role and name.
inline QAccessibleInterface* findShown(QObject* root, QAccessible::Role role, const QString& name) {
  QAccessibleInterface* found = nullptr;
  walkShown(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* e) {
    if (!found && e->role() == role && e->text(QAccessible::Name) == name) found = e;
  });
  return found;
}

// The names of the shown elements under `root` with this role, in tree order.
inline QStringList shownNames(QObject* root, QAccessible::Role role) {
  QStringList names;
  walkShown(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* e) {
    if (e->role() == role) names << e->text(QAccessible::Name);
  });
  return names;
}

// Controls a person can use that a screen reader could not name.
inline QStringList unnamedControls(QObject* root) {
  QStringList unnamed;
  walkShown(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* e) {
    const QAccessible::Role r = e->role();
    const bool control = r == QAccessible::Button || r == QAccessible::CheckBox || r == QAccessible::PageTab ||
                         r == QAccessible::EditableText || r == QAccessible::MenuItem;
    if (!control || !e->text(QAccessible::Name).trimmed().isEmpty()) return;
    QObject* o = e->object();
    unnamed << QString("%1 %2 at %3,%4")
                   .arg(roleName(r), o ? o->metaObject()->className() : "?")
                   .arg(e->rect().x())
                   .arg(e->rect().y());
  });
  return unnamed;
}

// Presses the action (press, toggle) as assistive technology does.
inline bool doAccessibleAction(QAccessibleInterface* element, const QString& action) {
  QAccessibleActionInterface* actions = element ? element->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(action)) return false;
  actions->doAction(action);
  return true;
}

// Turns the platform's accessibility on (or off) as a screen reader's
// arrival does; until then Qt drops every accessibility event before the
// bus. Qt's own tests do this through its private interface, which this
// build has no headers for: its three exported names are looked up here
// (the offscreen platform keeps the base class's accessibility). True when
// Qt now reports the state asked for.
inline bool setPlatformAccessibility(bool on) {
  constexpr const char* kVersion = "Qt_6_PRIVATE_API";
  void* integration = dlvsym(RTLD_DEFAULT, "_ZN22QGuiApplicationPrivate20platform_integrationE", kVersion);
  auto accessibility = reinterpret_cast<void* (*)(const void*)>(
      dlvsym(RTLD_DEFAULT, "_ZNK20QPlatformIntegration13accessibilityEv", kVersion));
  auto setActive = reinterpret_cast<void (*)(void*, bool)>(
      dlvsym(RTLD_DEFAULT, "_ZN22QPlatformAccessibility9setActiveEb", kVersion));
  if (!integration || !accessibility || !setActive || !*static_cast<void**>(integration)) return false;
  void* platform = accessibility(*static_cast<void**>(integration));
  if (!platform) return false;
  setActive(platform, on);
  return QAccessible::isActive() == on;
}

// What assistive technology hears while one lives: the accessibility
// events the program sends, as the platform's bridge to the bus gets them,
// each with the element's role and name at the time.
class HeardEvents {
 public:
  struct Event {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;
  };
  HeardEvents() {
    current() = this;
    previous_ = QAccessible::installUpdateHandler(&HeardEvents::hear);
    listening_ = setPlatformAccessibility(true);
    EXPECT_TRUE(listening_) << "the platform's accessibility could not be turned on";
  }
  ~HeardEvents() {
    if (listening_) setPlatformAccessibility(false);
    QAccessible::installUpdateHandler(previous_);
    current() = nullptr;
  }
  HeardEvents(const HeardEvents&) = delete;
  HeardEvents& operator=(const HeardEvents&) = delete;

  // The names announced (an alert raised, or a name changed) for elements
  // of that role, in order.
  QStringList announced(QAccessible::Role role) const {
    QStringList names;
    for (const Event& e : events)
      if (e.role == role && (e.type == QAccessible::Alert || e.type == QAccessible::NameChanged) && !e.name.isEmpty() &&
          (names.isEmpty() || names.back() != e.name))
        names << e.name;
    return names;
  }

  std::vector<Event> events;

 private:
  static HeardEvents*& current() {
    static HeardEvents* listener = nullptr;
    return listener;
  }
  static void hear(QAccessibleEvent* event) {
    if (!current()) return;
    QAccessibleInterface* element = event->accessibleInterface();
    current()->events.push_back({event->type(), event->object(), element ? element->role() : QAccessible::NoRole,
                                 element ? element->text(QAccessible::Name) : QString()});
  }
  QAccessible::UpdateHandler previous_ = nullptr;
  bool listening_ = false;
};

// A key pressed on the keyboard: delivered to the widget with the focus in
// the window (the window itself when none has it), as the platform does.
inline void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != window) target = window->focusWidget();
  if (!target) target = window;
  QPointer<QWidget> receiver(target);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  if (receiver) QCoreApplication::sendEvent(receiver, &release);
}

}  // namespace testsupport
