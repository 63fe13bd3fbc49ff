// The server settings screen, presented by the login screen in the
// program's window: save, cancel, the empty-field alerts, "userIP" and the
// suggestion list, through the real widgets.
#include <QPointer>

#include "LoginScreenFixture.h"
#include "core/PreferenceKeys.h"
#include "core/UserTexts.h"
#include "screens/login/LoginServerSettingViewController.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace keys = core::prefkeys;
namespace texts = core::texts;

namespace {

class ServerSettingScreenTest : public apptest::LoginScreenTest {
 protected:
  screens::LoginServerSettingViewController* open() {
    uitest::tap(login().serverListButton());
    flush();
    return qobject_cast<screens::LoginServerSettingViewController*>(window.topScreen());
  }
  static std::vector<std::string> rows(screens::LoginServerSettingViewController& s) {
    std::vector<std::string> shown;
    for (auto* cell : s.tableView()->visibleCells()) shown.push_back(cell->textLabel()->text().toStdString());
    return shown;
  }
  static void replaceText(ui::TextField* field, const QString& text) {
    field->setText("");
    type(field, text);
  }
};

TEST_F(ServerSettingScreenTest, SaveHandsTheTypedServerToTheLoginScreen) {
  launch();
  QPointer<screens::LoginServerSettingViewController> settings = open();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->isOnScreen());
  EXPECT_EQ(settings->serverIPTextField()->text(), "127.0.0.1");
  EXPECT_EQ(settings->serverPortTextField()->text(), "6660");
  EXPECT_EQ(settings->serverIPTextField()->accessibilityLabel(), texts::kIPLabel);
  EXPECT_EQ(settings->serverListButton()->accessibleName(), texts::kSaveSetting);
  EXPECT_EQ(settings->serverListCancleButton()->accessibleName(), texts::kCancle);
  EXPECT_EQ(settings->versionLab()->text(), "V 4.1.17");

  replaceText(settings->serverIPTextField(), "101.");  // passed on as typed
  replaceText(settings->serverPortTextField(), "7000");
  uitest::tap(settings->serverListButton());
  flush();
  EXPECT_FALSE(settings);
  EXPECT_EQ(window.topScreen(), window.loginViewController());
  EXPECT_EQ(login().controller().fields().serverIP, "101.");
  EXPECT_EQ(login().controller().fields().serverPort, "7000");
  EXPECT_EQ(world.preferences.string(keys::kUserIP), "101.");
  EXPECT_EQ(world.preferences.string(keys::kServerIP), std::nullopt) << "only a login remembers the server";
  // The login screen checks it when the person logs in.
  type(login().accountTextField(), "demo");
  uitest::tap(login().loginButton());
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{std::string(texts::kWrongServerAddress) + " - " +
                                                   texts::kPleaseInputACorrectServerAddress});
}

TEST_F(ServerSettingScreenTest, CancelLeavesTheLoginScreensServerAsItWas) {
  launch();
  login().didFinishedEntry(login(), "im.corp.example", "6661");
  QPointer<screens::LoginServerSettingViewController> settings = open();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->serverIPTextField()->text(), "im.corp.example");
  EXPECT_EQ(settings->serverPortTextField()->text(), "6661");
  replaceText(settings->serverIPTextField(), "10.9.9.9");
  uitest::tap(settings->serverListCancleButton());
  flush();
  EXPECT_FALSE(settings);
  EXPECT_EQ(login().controller().fields().serverIP, "im.corp.example");
  EXPECT_EQ(login().controller().fields().serverPort, "6661");
  EXPECT_EQ(world.preferences.string(keys::kUserIP), std::nullopt);
}

TEST_F(ServerSettingScreenTest, EmptyFieldsAlertAndStayButUserIPIsWrittenFirst) {
  launch();
  QPointer<screens::LoginServerSettingViewController> settings = open();
  ASSERT_TRUE(settings);
  struct Case {
    QString address, port;
    const char* message;
  };
  const Case cases[] = {
      {"", "6660", texts::kIPEmpty},
      {"10.0.0.1", "", texts::kPortEmpty},
      {"", "", texts::kIPAndPortEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    settings->serverIPTextField()->setText(c.address);
    settings->serverPortTextField()->setText(c.port);
    uitest::tap(settings->serverListButton());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{std::string(texts::kPrompt) + " - " + c.message});
    ASSERT_TRUE(settings);
    EXPECT_EQ(window.topScreen(), settings.data());
    EXPECT_EQ(world.preferences.string(keys::kUserIP), c.address.toStdString());
  }
  EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
  uitest::tap(settings->serverListCancleButton());
  flush();

  // The empty address saved last comes back as the first suggestion.
  settings = open();
  ASSERT_TRUE(settings);
  type(settings->serverIPTextField(), "1");
  EXPECT_EQ(settings->resultArray(), (std::vector<std::string>{"", "127.0.0.1", "101."}));
}

TEST_F(ServerSettingScreenTest, SuggestionsShowWhileEditingAndFillTheAddress) {
  world.preferences.setString(keys::kUserIP, "im.corp.example");
  launch();
  login().didFinishedEntry(login(), "", "");  // nothing given: the shipped address and the default port
  QPointer<screens::LoginServerSettingViewController> settings = open();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->serverIPTextField()->text(), "127.0.0.1");
  EXPECT_EQ(settings->serverPortTextField()->text(), "6660");
  EXPECT_FALSE(settings->tableView()->isVisible());

  QWidget* top = settings->window();
  auto inWindow = [top](QWidget* w) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); };
  const std::vector<QWidget*> below{settings->serverPortTextField(), settings->serverListButton(),
                                    settings->serverListCancleButton()};
  std::vector<QRect> places;
  for (QWidget* w : below) places.push_back(inWindow(w));
  // An edit of the port offers nothing: the list belongs to the address.
  type(settings->serverPortTextField(), "1");
  EXPECT_FALSE(settings->tableView()->isVisible());
  uitest::tap(settings->serverIPTextField()->lineEdit());
  type(settings->serverIPTextField(), "1");  // any edit shows the whole list
  ASSERT_TRUE(settings->tableView()->isVisible());
  EXPECT_EQ(rows(*settings), (std::vector<std::string>{"im.corp.example", "127.0.0.1", "101."}));
  EXPECT_EQ(settings->superView()->y(), 0) << "no on-screen keyboard to make room for";
  // A list over the header, just above the address field, whole inside the
  // window: every row shows, and the port field and the buttons keep their
  // places, uncovered, while the person types.
  {
    const QRect list = inWindow(settings->tableView());
    const QRect address = inWindow(settings->serverIPTextField()->parentWidget());
    EXPECT_LT(list.bottom(), address.top());
    EXPECT_GE(list.bottom(), address.top() - 4) << "it stands on the field";
    EXPECT_EQ(list.left(), address.left());
    EXPECT_EQ(list.width(), address.width());
    EXPECT_TRUE(top->rect().contains(list));
    EXPECT_EQ(list.height(), 3 * static_cast<int>(screens::LoginServerSettingViewController::kRowHeight));
    for (std::size_t i = 0; i < below.size(); ++i) {
      EXPECT_EQ(inWindow(below[i]), places[i]) << below[i]->objectName().toStdString();
      EXPECT_FALSE(list.intersects(places[i])) << below[i]->objectName().toStdString();
    }
  }
  EXPECT_TRUE(apptest::saveScreenshot(window, "server_settings_suggestions_over_the_header"));

  // A click on a row fills the address field and leaves the port as it was.
  ui::TableViewCell* row = settings->tableView()->cellForRowAtIndexPath({0, 2});
  ASSERT_NE(row, nullptr);
  uitest::tap(row);
  EXPECT_EQ(settings->serverIPTextField()->text(), "101.");
  EXPECT_EQ(settings->serverPortTextField()->text(), "66601");
  EXPECT_FALSE(settings->tableView()->isVisible());

  type(settings->serverIPTextField(), "1");
  EXPECT_TRUE(settings->tableView()->isVisible());
  // A click on the port field lands there: the address field loses the focus and the list goes.
  uitest::tap(settings->serverPortTextField()->lineEdit());
  EXPECT_TRUE(settings->serverPortTextField()->isEditing());
  EXPECT_FALSE(settings->tableView()->isVisible()) << "the list goes when the address field loses the focus";
  EXPECT_EQ(settings->superView()->y(), 0);
  for (std::size_t i = 0; i < below.size(); ++i) EXPECT_EQ(inWindow(below[i]), places[i]);

  // Return in the address field moves to the port; in the port it ends editing.
  uitest::tap(settings->serverIPTextField()->lineEdit());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(settings->serverIPTextField()->lineEdit(), &enter);
  EXPECT_TRUE(settings->serverPortTextField()->isEditing());
  QCoreApplication::sendEvent(settings->serverPortTextField()->lineEdit(), &enter);
  EXPECT_FALSE(settings->serverPortTextField()->isEditing());
  EXPECT_EQ(settings->superView()->y(), 0);

  // Shown again, the list still holds each default once.
  uitest::tap(settings->serverListCancleButton());
  flush();
  settings = open();
  ASSERT_TRUE(settings);
  type(settings->serverIPTextField(), "1");
  EXPECT_EQ(settings->resultArray(), (std::vector<std::string>{"im.corp.example", "127.0.0.1", "101."}));
}

}  // namespace
