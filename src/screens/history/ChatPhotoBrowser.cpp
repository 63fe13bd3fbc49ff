/*
 * Extends the kit's PhotoBrowser by replacing its navigation bar items after the base viewDidLoad
 * runs. The system back button is hidden in favour of an image button that pops the screen. Unless
 * isHidden_ is set, a "Save" button is added that calls the base savePhotoToAlbum. isHidden_ is
 * read only in viewDidLoad, so calling setIsHidden after loading neither adds nor removes the
 * button.
 */
#include "screens/history/ChatPhotoBrowser.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace screens {

ChatPhotoBrowser::ChatPhotoBrowser(ui::PhotoBrowserDataSource* dataSource, bool rightItemHidden, QWidget* parent)
    : ui::PhotoBrowser(dataSource, parent), isHidden_(rightItemHidden) {}

void ChatPhotoBrowser::viewDidLoad() {
  ui::PhotoBrowser::viewDidLoad();
  setTitle(localizedText(core::texts::kReviewImages));
  // The system back button is hidden so that only the custom one shows.
  navigationItem()->setHidesBackButton(true);

  backButton_ = new ui::Button(ui::ButtonType::Custom);
  const ui::Image back = ui::Image::named("new_nav_back1");
  backButton_->setBackgroundImage(back);
  // The button's frame takes the image's size, so the tap area matches the image.
  backButton_->setFrame(QRect(QPoint(0, 0), back.size().toSize()));
  backButton_->setAccessibleName(localizedText(core::texts::kBack));
  backButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { backButtonPressed(); });
  ui::setLeftNavBarItem(this, new ui::BarButtonItem(backButton_));

  // When hidden, saveButton_ stays null.
  if (isHidden_) return;
  saveButton_ = new ui::Button(ui::ButtonType::Custom);
  saveButton_->setTitle(localizedText(core::texts::kSave));
  saveButton_->setTitleColor(QColor(0, 118, 255));
  saveButton_->setFrame(QRect(0, 0, 40, 40));
  // The custom buttons' 18 points would cut "Save" short in its 40 points.
  saveButton_->titleLabel()->setFont(ui::systemFont(15));
  // The accessible name is the button's visible title.
  saveButton_->setAccessibleName(saveButton_->titleForState(ui::ControlStateNormal));
  saveButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { saveToAlbumButtonPressed(); });
  ui::setRightNavBarItem(this, new ui::BarButtonItem(saveButton_));
}

void ChatPhotoBrowser::backButtonPressed() {
  // Without a navigation controller, the press does nothing.
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

void ChatPhotoBrowser::saveToAlbumButtonPressed() { savePhotoToAlbum(); }

}  // namespace screens
