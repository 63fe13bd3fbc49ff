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
// the group ("NEV"); the server's reply adds them ("AUIX" and "ADD" each)
// and the new group's chat opens on top. Picks are looked up in the
// directory by account (the search overlay's records serve for people it
// lacks); a pick without a user ID is asked about ("USIM") and, when no ID
// comes within 12 s, left out with a notice. A refused or unanswered "NEV"
// ends the creation with a notice. Without the right to create groups (the
// login reply's rights bits) the button says so and is disabled. Decisions
// sit in GroupCreation.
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
  // How long a pick without a user ID is waited for.
  static constexpr double kUserIDWait = 12;

  // NEXT: the name check, then the picker.
  void nextStep();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // A typed name for a group not made yet would be lost: Escape stays.
  bool leavingLosesEdit() const override;

 protected:
  void layoutSubviews() override;

 private:
  void showAlert(const char* title, const char* message, const char* cancel, const char* other);
  void membersPicked(const std::vector<std::shared_ptr<data::QZUser>>& picked);
  void waitForIDs();
  void detailsArrived(const platform::Notification& notification);
  void stopWaiting();
  void groupCreated(const platform::Notification& notification);
  void creationFailed(const platform::Notification& notification);
  void openChatIfWaiting();

  GroupScreenServices services_;
  std::unique_ptr<GroupCreation> creation_;
  ui::Label* promptLabel_ = nullptr;
  ui::TextField* nameField_ = nullptr;
  ui::Button* nextButton_ = nullptr;
  QPointer<ui::AlertView> alert_;  // it deletes itself once dismissed
  platform::ObserverToken created_;
  platform::ObserverToken failed_;
  platform::ObserverToken details_;
  quint64 idWait_ = 0;
};

}  // namespace screens
