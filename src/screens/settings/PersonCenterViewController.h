#pragma once
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "data/ImageDecoder.h"
#include "data/RememberedPassword.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "ui/ActionSheet.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace screens {

// The settings tab's root: the own avatar, name and signature over the rows
// that open the profile editors, the alert and display settings, the
// downloaded files and About, and the logout button. A tap on the avatar
// offers to view it big or to replace it with a picture from the desktop
// (uploaded with "UPF"; while offline, or when the server refuses it, the
// previous avatar stays). The header follows each appearance and the own
// avatar's notices. The logout itself, and the server's forced one, are the
// composition root's: this screen only asks for it.
class PersonCenterViewController : public ui::Screen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::ActionSheetDelegate {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    // Runs the logout sequence.
    std::function<void()> logout;
    // The phone's preferences (the display switch).
    platform::Preferences* preferences = nullptr;
    // The screens' picture of a data-layer image (avatars).
    std::function<ui::Image(const data::ImageRef&)> picture;
    // The downloaded-files list its row pushes (nothing opens without it).
    std::function<ui::Screen*()> makeDownloadedFiles;
    // The keyring's remembered password, which a password change updates.
    data::RememberedPassword* rememberedPassword = nullptr;
  };
  // The rows, in table order, and what each opens.
  enum class Row { ModifySignature, ChangePassword, PersonalInformation, Settings, DownloadedFiles, About };
  enum SheetTag { PortraitSheet = 1, SourceSheet = 2 };
  static constexpr double kRowHeight = 39;
  static constexpr const char* kCellIdentifier = "PersonCenterTableViewCell";
  static constexpr double kAvatarSide = 60;

  explicit PersonCenterViewController(Services services, QWidget* parent = nullptr);
  ~PersonCenterViewController() override;

  // Outlets.
  ui::TableView* tableView() const { return tableView_; }
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::Label* signLabel() const { return signLabel_; }
  ui::ImageView* avaterImageView() const { return avaterImageView_; }
  ui::Button* logoutButton() const { return logoutButton_; }
  // The row texts (string-table keys) of all sections, in table order.
  const std::vector<const char*>& items() const { return items_; }
  int indexOfIndexPath(const ui::IndexPath& indexPath) const;

  // Actions.
  void logoutButtonPressed();
  void editPortrait();
  void loadHeadElement();
  // The picker's edited picture becomes the own avatar (when online).
  void replaceAvatar(const QImage& edited);

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ui::TableViewDataSource, ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(rowsPerSection_.size()); }
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  double heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(ui::TableView&, int) override { return 13; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ui::ActionSheetDelegate
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

 protected:
  void layoutSubviews() override;

 private:
  void build();
  void loadItemData();
  ui::Screen* screenForRow(Row row);
  void showSheet(int tag, const QStringList& buttons);
  void updateAvatar(const platform::Notification& notification);
  std::string ownAccount() const;

  Services services_;
  std::vector<const char*> items_;
  std::vector<int> rowsPerSection_;
  std::vector<ui::Image> photos_;
  ui::View* header_ = nullptr;
  ui::ImageView* avaterImageView_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  ui::Label* signLabel_ = nullptr;
  ui::View* lineLable_ = nullptr;
  ui::TableView* tableView_ = nullptr;
  ui::Button* logoutButton_ = nullptr;
  platform::ObserverToken avatarObserver_;
};

}  // namespace screens
