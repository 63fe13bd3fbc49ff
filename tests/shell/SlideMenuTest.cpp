#include "shell/SlideMenuViewController.h"

#include <gtest/gtest.h>

#include <map>

#include "core/NotificationNames.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "shell/ShellFixture.h"

using namespace shelltest;

namespace {

class SlideMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = services(center, store, log);
    s.makeSlideMenu = [this](shell::MainTabViewController& main) -> QWidget* {
      return new shell::SlideMenuViewController(
          {center, [] { return QPixmap(); }, [this] { return name; }, [this] { ++detailRequests; }}, main, sliding);
    };
    main = new shell::MainTabViewController(s, &sliding);
    sliding.resize(320, 568);
    sliding.setTopViewController(main);
    sliding.show();
  }
  shell::SlideMenuViewController* menu() {
    return dynamic_cast<shell::SlideMenuViewController*>(sliding.underLeftViewController());
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
  std::string name = "Wang Li";
  int detailRequests = 0;
  shell::SlidingRootController sliding;
  shell::MainTabViewController* main = nullptr;
};

TEST_F(SlideMenu, MainScreenInstallsTheMenuOnce) {
  ASSERT_NE(menu(), nullptr);
  auto* first = menu();
  main->hide();
  main->show();
  EXPECT_EQ(menu(), first);
  EXPECT_EQ(menu()->rowCount(), 3);
  EXPECT_EQ(menu()->rowTitle(0), "Enterprise");
  EXPECT_EQ(menu()->rowTitle(1), "Group");
  EXPECT_EQ(menu()->rowTitle(2), "Personal");
}

TEST_F(SlideMenu, OpensAndClosesAndAsksForOwnDetailsEachTime) {
  EXPECT_FALSE(sliding.isOpen());
  EXPECT_EQ(main->x(), 0);
  sliding.anchorTopViewToRight();
  EXPECT_TRUE(sliding.isOpen());
  EXPECT_EQ(main->x(), 160);
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_EQ(detailRequests, 1);
  sliding.resetTopView();
  EXPECT_EQ(main->x(), 0);
  EXPECT_FALSE(menu()->isVisible());
  sliding.anchorTopViewToRight();
  EXPECT_EQ(detailRequests, 2);
}

TEST_F(SlideMenu, RowsSwitchTheContactsTabAndCloseTheMenu) {
  auto* enterprise = main->viewControllerAt(1);
  const char* expected[] = {"GroupContactsViewController", "MyContactsViewController",
                            "EnterpriseContactsViewController"};
  int rows[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    sliding.anchorTopViewToRight();
    menu()->didSelectRow(rows[i]);
    EXPECT_FALSE(sliding.isOpen());
    EXPECT_EQ(main->viewControllerAt(1)->rootViewController()->windowTitle(), expected[i]);
    EXPECT_EQ(main->selectedIndex(), 0);
  }
  EXPECT_EQ(main->viewControllerAt(1), enterprise);
  sliding.anchorTopViewToRight();
  menu()->didSelectRow(7);
  EXPECT_FALSE(sliding.isOpen());
  EXPECT_EQ(main->viewControllerAt(1), enterprise);
}

TEST_F(SlideMenu, AvatarNoticeReloadsTheFooterOnlyForANamedAccount) {
  sliding.anchorTopViewToRight();
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  name = "Li Wang";
  const char* notice = core::notifications::kDownloadAvatarNotification;
  using Users = std::map<std::string, std::shared_ptr<data::QZUser>>;
  using Pictures = std::map<std::string, data::ImageRef>;
  center.post(notice, Users{});
  center.post(notice, Users{{"", nullptr}});
  center.post(notice, std::string("wangli"));
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  center.post(notice, Users{{"wangli", nullptr}});
  EXPECT_EQ(menu()->nameLabel()->text(), "Li Wang");
  name = "Wang Li";
  center.post(notice, Pictures{{"wangli", nullptr}});
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  sliding.resetTopView();
  EXPECT_EQ(center.observerCount(notice), 0u);
}

}  // namespace
