/*
 * Tags screens with a group's ID as Qt dynamic properties, using one property for the group's
 * screens and a separate one for its chat. closeScreensOfGroup filters a navigation stack by the
 * first tag only, so only screens marked beforehand are removed.
 */
#include "screens/groups/ScreensOfGroup.h"

#include <QObject>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "core/UserTexts.h"
#include "screens/looks/LocalizedText.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {

constexpr const char* kScreenOfGroupProperty = "screenOfGroup";
constexpr const char* kChatOfGroupProperty = "chatOfGroup";

bool carriesGroup(const QObject* object, const char* property, const std::string& groupID) {
  // An empty group ID never matches, so a screen whose property is unset, and therefore reads as
  // an empty string, never counts as the group's.
  return object && !groupID.empty() && object->property(property).toString().toStdString() == groupID;
}

}  // namespace

void markAsScreenOfGroup(QObject& screen, const std::string& groupID) {
  screen.setProperty(kScreenOfGroupProperty, QString::fromStdString(groupID));
}

bool isScreenOfGroup(const QObject* screen, const std::string& groupID) {
  return carriesGroup(screen, kScreenOfGroupProperty, groupID);
}

void markAsChatOfGroup(QObject& chat, const std::string& groupID) {
  chat.setProperty(kChatOfGroupProperty, QString::fromStdString(groupID));
}

bool isChatOfGroup(const QObject* screen, const std::string& groupID) {
  return carriesGroup(screen, kChatOfGroupProperty, groupID);
}

bool closeScreensOfGroup(ui::NavigationController& navigation, const std::string& groupID) {
  const std::vector<ui::Screen*>& stack = navigation.viewControllers();
  std::vector<ui::Screen*> kept;
  for (ui::Screen* screen : stack)
    if (!isScreenOfGroup(screen, groupID)) kept.push_back(screen);
  // If nothing would leave, or every screen would, the stack stays as it is and no alert shows.
  if (kept.size() == stack.size() || kept.empty()) return false;
  const bool topLeaves = isScreenOfGroup(stack.back(), groupID);
  // Those on top go back as Back goes; others leave from under the top.
  if (topLeaves && std::equal(kept.begin(), kept.end(), stack.begin()))
    navigation.popToViewController(kept.back(), true);
  else
    navigation.setViewControllers(kept, topLeaves);
  // When the group's chat is now on top, no alert shows.
  if (isChatOfGroup(kept.back(), groupID)) return false;
  // The alert has only a "Confirm" button and shows over the navigation's window.
  auto* alert = new ui::AlertView(localizedText(core::texts::kAlert), localizedText(core::texts::kKickedOutOfGroup),
                                  nullptr, localizedText(core::texts::kConfirm));
  alert->show(navigation.window());
  return true;
}

}  // namespace screens
