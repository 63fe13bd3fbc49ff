// The history viewer's page bar on its own: its grid, its fixed height and
// the buttons' tags and pictures.
#include <gtest/gtest.h>

#include "screens/history/ChatRecordToolView.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace screens {
namespace {

// Height is always forced to 45, and the five views are each width / 10 wide at y 9 with height
// 27. Their x values follow width / 20 + i * width / 5. For width 320 that gives 16, 80, 144, 208,
// 272, and for width 400 it gives 20, 100, 180, 260, 340.
TEST(ChatRecordToolView, ButtonsAndLabelSitOnTheBarsGrid) {
  struct Case {
    QRect frame;
    int x[5];
  } cases[] = {
      {QRect(0, 523, 320, 45), {16, 80, 144, 208, 272}},
      // Any height gives 45; the grid follows the width.
      {QRect(0, 100, 320, 60), {16, 80, 144, 208, 272}},
      {QRect(5, 0, 400, 10), {20, 100, 180, 260, 340}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.width());
    ChatRecordToolView bar(c.frame);
    // Origin and width are kept and only the height is replaced. For example, (5, 0, 400, 10)
    // becomes (5, 0, 400, 45).
    EXPECT_EQ(bar.frame(), QRect(c.frame.x(), c.frame.y(), c.frame.width(), 45));
    // The views are listed in the left-to-right order of the expected x values, with the page
    // label in the middle slot.
    const QWidget* views[] = {bar.firstButton(), bar.nextButton(), bar.pageLable(), bar.proButton(), bar.lastButton()};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(views[i]->geometry(), QRect(c.x[i], 9, c.frame.width() / 10, 27)) << i;
    }
  }
}

// Tags run 21 to 24 across the four buttons. Each normal-state picture name must equal
// pictureFamily(tag) with "1" appended, so tag 21 gives "firstbtn1".
TEST(ChatRecordToolView, TagsPicturesAndNamesFollowTheButtonsRoles) {
  ChatRecordToolView bar(QRect(0, 0, 320, 45));
  struct Case {
    ui::Button* button;
    int tag;
    const char* picture;
    const char* name;
  } cases[] = {
      {bar.firstButton(), 21, "firstbtn1", "First page"},
      {bar.nextButton(), 22, "probtn1", "Previous page"},
      {bar.proButton(), 23, "nextbtn1", "Next page"},
      {bar.lastButton(), 24, "lastbtn1", "Last page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.button->tag(), c.tag);
    EXPECT_EQ(c.button->backgroundImageForState(ui::ControlStateNormal).name(), c.picture);
    // Besides the name, the picture must actually exist, so a missing resource fails even when the
    // name is right.
    EXPECT_FALSE(c.button->backgroundImageForState(ui::ControlStateNormal).isNull());
    EXPECT_EQ(c.button->accessibleName(), c.name);
    EXPECT_EQ(ChatRecordToolView::pictureFamily(c.tag) + "1", c.picture);
  }
  EXPECT_EQ(bar.backgroundColor(), QColor(249, 249, 249));
}

}  // namespace
}  // namespace screens
