#pragma once
#include <string>

class QObject;

namespace ui {
class NavigationController;
class Screen;
}  // namespace ui

namespace screens {

// The screens that belong to one group (its settings, member lists, the
// picker adding to it, its editors and files) carry the group's ID; its
// chat carries it apart, as it outlives the person's membership.
void markAsScreenOfGroup(QObject& screen, const std::string& groupID);
bool isScreenOfGroup(const QObject* screen, const std::string& groupID);
void markAsChatOfGroup(QObject& chat, const std::string& groupID);
bool isChatOfGroup(const QObject* screen, const std::string& groupID);

// The person is no longer in the group (left, removed or dissolved): every
// screen of the group leaves the stack at once, on top or not; the group's
// chat and screens of other things stay. When a screen left and what now
// shows is not the group's chat (which says it itself), the "no longer a
// member" alert shows over it: the screen left on top (a member's details
// over the group's list) tells why the screens under it went. True when
// that alert shows.
bool closeScreensOfGroup(ui::NavigationController& navigation, const std::string& groupID);

}  // namespace screens
