#pragma once
#include <QMetaObject>
#include <QString>
#include <utility>
#include <vector>

#include "platform/Preferences.h"
#include "screens/login/ServerSuggestions.h"
#include "ui/GuardedDelegate.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace screens {

// Told the address and port saved on the server settings screen.
class LoginServerSettingDelegate {
 public:
  virtual ~LoginServerSettingDelegate() = default;
  virtual void didFinishedEntry(ui::Screen& caller, const QString& serverIP, const QString& serverPort) = 0;
};

// The server settings screen, presented by the login screen with its
// current address and port: an address field with a list of earlier
// addresses laid over the header above it while it is edited, a port
// field, save and cancel. Saving
// remembers the typed address as "userIP" (whatever it holds), alerts when
// a field is empty, and otherwise tells the delegate the two texts as typed
// and goes; cancelling goes without telling. A field taking the focus
// moves nothing (there is no on-screen keyboard to make room for).
class LoginServerSettingViewController : public ui::Screen,
                                         public ui::TextFieldDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
  Q_OBJECT
 public:
  enum Tag { AddressTag = 1, PortTag = 2 };
  static constexpr double kRowHeight = 44;
  static constexpr int kVisibleRows = 3;
  static constexpr const char* kCellIdentifier = "cellID";
  static constexpr const char* kDefaultPort = "6660";
  // The program's own address file: what the address field shows when no
  // address was given.
  static constexpr const char* kAddressFile = ":/login/IPFile.txt";

  // `initWithSeverIP:severPort:`; `preferences` holds "userIP".
  LoginServerSettingViewController(const QString& ipStr, const QString& portStr, platform::Preferences& preferences,
                                   QWidget* parent = nullptr);
  ~LoginServerSettingViewController() override;

  // Not owned; told the result of a save.
  void setDelegate(LoginServerSettingDelegate* delegate) { delegate_ = delegate; }

  // Outlets.
  ui::View* superView() const { return superView_; }
  ui::TextField* serverIPTextField() const { return serverIPTextField_; }
  ui::TextField* serverPortTextField() const { return serverPortTextField_; }
  ui::Button* serverListButton() const { return serverListButton_; }
  ui::Button* serverListCancleButton() const { return serverListCancleButton_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::Label* versionLab() const { return versionLab_; }
  // The rows the suggestion list shows.
  const std::vector<std::string>& resultArray() const { return resultArray_; }

  // Actions.
  void serverListBtnPressed();
  void serverListCancleBtnPressed();
  void hideKeyboard();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ui::TextFieldDelegate
  bool shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                     const QString& replacement) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // ui::TableViewDataSource, ui::TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 signals:
  // Each alert as it comes, for the program's console lines.
  void shown(const QString& kind, const QString& text);

 private:
  void build();
  void showSuggestions();
  // Shows or hides the list, over the header band above the address field.
  void setSuggestionsShown(bool shown);

  QString ipStr_;
  QString portStr_;
  platform::Preferences& preferences_;
  // The login screen, which may go first (an account logged in meanwhile).
  ui::GuardedDelegate<LoginServerSettingDelegate> delegate_;
  ServerSuggestions dataArray_;
  std::vector<std::string> resultArray_;
  ui::View* superView_ = nullptr;
  ui::View* headBgView_ = nullptr;
  ui::View* serverIPView_ = nullptr;
  ui::View* serverPortView_ = nullptr;
  ui::TextField* serverIPTextField_ = nullptr;
  ui::TextField* serverPortTextField_ = nullptr;
  ui::Button* serverListButton_ = nullptr;
  ui::Button* serverListCancleButton_ = nullptr;
  ui::TableView* tableView_ = nullptr;
  ui::Label* versionLab_ = nullptr;
};

}  // namespace screens
