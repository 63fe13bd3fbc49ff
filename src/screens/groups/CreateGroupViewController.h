#pragma once
#include <QPointer>
#include <memory>

#include "platform/NotificationCenter.h"
#include "screens/groups/GroupCreation.h"
#include "screens/groups/GroupScreenServices.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

namespace screens {

// Group creation: a name, NEXT opens the member picker, the picks create
// the group ("NEV"); the server's "CreatNewGroup" adds them ("AUIX" and
// "ADD" each) and the new group's chat opens on top. Without the right to
// create groups (the login reply's rights bits) the button says so and is
// disabled. Decisions sit in GroupCreation.
class CreateGroupViewController : public ui::Screen {
  Q_OBJECT
 public:
  explicit CreateGroupViewController(GroupScreenServices services, QWidget* parent = nullptr);

  // The contact whose details opened the creation; before the screen shows.
  void setUser(std::shared_ptr<data::QZUser> user);

  GroupCreation& creation() { return *creation_; }
  ui::TextField* nameField() const { return nameField_; }
  ui::Button* nextButton() const { return nextButton_; }
  // The name check's alert while it shows.
  ui::AlertView* shownAlert() const { return alert_; }

  // NEXT: the name check, then the picker.
  void nextStep();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 protected:
  void layoutSubviews() override;

 private:
  void showAlert(const char* title, const char* message, const char* cancel, const char* other);
  void membersPicked(const std::vector<std::string>& accounts);
  void groupCreated(const platform::Notification& notification);
  void openChatIfWaiting();

  GroupScreenServices services_;
  std::unique_ptr<GroupCreation> creation_;
  ui::Label* promptLabel_ = nullptr;
  ui::TextField* nameField_ = nullptr;
  ui::Button* nextButton_ = nullptr;
  QPointer<ui::AlertView> alert_;  // it deletes itself once dismissed
  platform::ObserverToken created_;
};

}  // namespace screens
