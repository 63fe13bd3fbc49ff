// The English screens' fit check on labels laid out by hand: a program text
// over another of the same layer is reported, one in an alert or a cover
// stacked over the screen is not, and a wrapped label as tall as it asks
// for shows whole.
#include <algorithm>

#include "UiTestSupport.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

using uitest::UiTest;

class EnglishFitCheck : public UiTest {
 protected:
  // A full-window screen with one program text across its middle row.
  void SetUp() override {
    UiTest::SetUp();
    screen = new ui::View(window.get());
    screen->setFrame(window->rect());
    screen->show();
    row = label(screen, "Mobile phone", QRect(0, window->height() / 2 - 60, window->width(), 120));
  }
  static ui::Label* label(QWidget* parent, const QString& text, const QRect& frame) {
    auto* l = new ui::Label(parent);
    l->setFont(ui::systemFont(17));
    l->setTextAlignment(Qt::AlignHCenter);
    l->setText(text);
    l->setFrame(frame);
    l->show();
    return l;
  }
  QStringList problems() {
    flush();
    return testsupport::cutProgramTexts(window.get());
  }

  testsupport::ScopedEnglishTable english;
  ui::View* screen = nullptr;
  ui::Label* row = nullptr;
};

TEST_F(EnglishFitCheck, ATextOverAnotherOfItsLayerIsReported) {
  label(screen, "Notice", row->geometry());
  EXPECT_EQ(problems(), QStringList{"\"Notice\" drawn over \"Mobile phone\""});
}

TEST_F(EnglishFitCheck, ABannerStackedOverPartOfTheScreenIsStillTheScreensLayer) {
  auto* banner = new ui::View(window.get());
  banner->setFrame(QRect(0, row->y(), window->width(), row->height()));
  banner->show();
  label(banner, "Notice", banner->rect());
  EXPECT_EQ(problems(), QStringList{"\"Notice\" drawn over \"Mobile phone\""});
}

TEST_F(EnglishFitCheck, AnAlertOverTheScreenIsAnotherLayer) {
  auto* alert = new ui::AlertView("Notice", "Phone numbers can contain digits only.", nullptr, "OK", {});
  alert->show(window.get());
  row->setText("Phone numbers can contain digits only.");
  row->setNumberOfLines(0);
  const QList<ui::Label*> shown = alert->findChildren<ui::Label*>();
  const auto message = std::find_if(shown.begin(), shown.end(), [](ui::Label* l) {
    return l->isVisible() && l->text() == "Phone numbers can contain digits only.";
  });
  ASSERT_NE(message, shown.end());
  row->setFont((*message)->font());
  row->setFrame(QRect((*message)->mapTo(window.get(), QPoint(0, 0)), (*message)->size()));
  EXPECT_EQ(problems(), QStringList{});
  // The alert's own texts are still checked against each other.
  (*message)->setFrame((*message)->geometry().translated(0, -(*message)->y() + 20));
  EXPECT_EQ(problems(), QStringList{"\"Phone numbers can contain digits only.\" drawn over \"Notice\""});
}

TEST_F(EnglishFitCheck, ATextWiderThanItsLabelIsCutAndAWrappedOneAsTallAsItAsksForIsNot) {
  row->setFrame(QRect(0, row->y(), 60, 30));
  EXPECT_EQ(problems().size(), 1);
  EXPECT_TRUE(problems().value(0).startsWith("cut: \"Mobile phone\"")) << problems().join("; ").toStdString();
  const QString wraps = "The list could not be loaded. Pull down to try again.";
  for (int lines : {0, 2}) {
    SCOPED_TRACE(lines);
    row->setText(wraps);
    row->setNumberOfLines(lines);
    row->setFrame(QRect(20, row->y(), 280, row->sizeThatFits(QSize(280, 0)).height()));
    EXPECT_TRUE(row->showsWholeText());
    EXPECT_EQ(problems(), QStringList{});
    row->setFrame(QRect(20, row->y(), 280, row->height() - 8));
    EXPECT_FALSE(row->showsWholeText());
  }
}

}  // namespace
