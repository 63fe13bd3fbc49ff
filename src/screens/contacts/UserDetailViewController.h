#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "platform/NotificationCenter.h"
#include "screens/contacts/PersonUnitWalk.h"
#include "screens/contacts/UserDetailOpening.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class ChatDesktop;

// The details of one person of the directory: avatar, the name the opener
// knows, the signature, a "Create Group" row and five contact fields, the
// chat history of the conversation it came from ("Chek message"), a single
// chat with the person ("Send message") and, on the bar, adding the person
// to or removing them from the first personal contact category. The
// desktop cannot dial or text: a phone number is copied to the clipboard.
class UserDetailViewController : public ui::Screen,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    // The screens' picture of an avatar the directory hands out.
    std::function<ui::Image(const data::ImageRef&)> picture;
    // A single chat by account, name and search flag; none opens nothing.
    std::function<ui::Screen*(const std::string& account, const std::string& name, bool isSearch)> singleChat;
    // The mail program and the clipboard; none: those taps do nothing.
    std::shared_ptr<ChatDesktop> desktop;
  };

  enum Row { CreateGroupRow = 0, DepartmentRow, PositionRow, TelRow, MobileRow, EmailRow, RowCount };
  static constexpr int kRowHeight = 34;
  static constexpr double kNoticeSeconds = 1.5;

  UserDetailViewController(Services services, UserDetailSubject subject, QWidget* parent = nullptr);
  ~UserDetailViewController() override;

  const UserDetailSubject& subject() const { return subject_; }
  // The directory's record shown (the one the directory holds), if any.
  const std::shared_ptr<data::QZUser>& user() const { return user_; }
  bool isPersonalContactShown() const { return addedLook_; }
  ui::Button* addFriendButton() const { return addFriendButton_; }
  ui::Button* chekMessageButton() const { return chekButton_; }
  ui::Button* bottomButton() const { return bottomButton_; }
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::Label* signLabel() const { return signLabel_; }
  ui::ImageView* avatarView() const { return avatarView_; }
  ui::TableView* tableView() const { return tableView_; }
  // The lists asked for to learn the person's signature, if any were.
  const PersonUnitWalk* signatureWalk() const { return signatureWalk_.get(); }

  // The bar's add/remove button.
  void addFriendAction();
  // "Send message" and "Chek message".
  void sendMessage();
  void chekMessage();

  // Life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void lookUpUser();
  void showAvatar();
  // Without a signature in the record, the lists of the person's unit (or
  // the units that may hold them) are asked for: the signature comes with them.
  void fetchSignature();
  void setAddedLook(bool added);
  void userInfoFinished(const platform::Notification& n);
  void avatarDownloaded(const platform::Notification& n);
  void membersListed();
  // The taps on the phone and e-mail rows.
  void officePhoneTapped();
  void mobilePhoneTapped();
  void emailTapped();
  void noContactAlert();
  void copyNumber(const std::string& number);
  std::string field(std::optional<std::string> data::QZUser::*member) const;

  Services services_;
  UserDetailSubject subject_;
  std::shared_ptr<data::QZUser> user_;
  bool addedLook_ = false;
  std::vector<platform::ObserverToken> observers_;
  std::unique_ptr<PersonUnitWalk> signatureWalk_;
  ui::ImageView* avatarView_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  ui::Label* signLabel_ = nullptr;
  ui::TableView* tableView_ = nullptr;
  ui::Button* chekButton_ = nullptr;
  ui::Button* bottomButton_ = nullptr;
  ui::Button* addFriendButton_ = nullptr;
};

}  // namespace screens
