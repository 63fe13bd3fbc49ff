/*
 * Builds the face keyboard once, when it is made: a background image, a paging scroll view holding
 * one slot per shown face and one delete key per page, and gray page dots. Counts, pages and slot
 * frames come from the faceboard helpers. Face keys report their number, delete keys report a
 * delete, and the dots and the scroll view keep each other on the same page.
 */
#include "screens/messages/boards/FaceBoard.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/boards/FaceButton.h"
#include "screens/messages/boards/GridFrame.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/text/BoardGrid.h"
#include "screens/messages/text/FaceSpeech.h"
#include "ui/Device.h"
#include "ui/GrayPageControl.h"
#include "ui/ImageView.h"

namespace screens {

FaceBoard::FaceBoard() : FaceBoard(screens::faceMap()) {}

// The map is moved in before build, which reads its size and names.
FaceBoard::FaceBoard(FaceDictionary faceMap) : faceMap_(std::move(faceMap)) { build(); }

void FaceBoard::build() {
  initMessageArt();
  const double width = ui::Device::kScreenWidth;
  // The board sets its own frame, so callers never pass one.
  setFrame(ui::makeRect(0, 0, width, faceboard::kHeight));
  setBackgroundColor(QColor(243, 243, 243));
  // Keys and pages follow the count shownFaces gives for the map's size, not the size itself.
  const int faces = faceboard::shownFaces(static_cast<int>(faceMap_.size()));
  const int pages = faceboard::pageCount(faces);

  faceView_ = new ui::ScrollView(ui::makeRect(0, 0, width, faceboard::kHeight), nullptr);
  faceView_->setBackgroundColor(Qt::transparent);
  faceView_->setPagingEnabled(true);
  // One screen width per page: 3 pages on a 320-wide screen give 960 points.
  faceView_->setContentSize(QSizeF(pages * width, faceboard::kHeight));
  faceView_->setShowsHorizontalScrollIndicator(false);
  faceView_->setShowsVerticalScrollIndicator(false);
  faceView_->setDelegate(this);

  auto* background = new ui::ImageView(messageImage("expressionBg.png"));
  background->setFrame(ui::makeRect(0, 0, width, faceboard::kHeight));
  addSubview(background);

  for (int k = 0; k < faces; ++k) {
    // Each face gets a slot from its index; the key sits 3 points inside it at 34 by 34.
    auto* slot = new ui::View(frameOf(faceboard::slotFrame(k, width)));
    faceView_->addSubview(slot);
    auto* key = new FaceButton;
    key->setFrame(QRect(3, 3, 34, 34));
    // This is the face number the delegate receives.
    key->buttonIndex = k;
    key->setImage(messageImage(QString::fromStdString(faceImageName(k))));
    // A picture key: the spoken name of its face says what it is.
    const auto name = faceNameForNumber(faceMap_, k);
    // Uses the image name when the map has no name for this number.
    key->setAccessibleName(QString::fromStdString(name ? spokenFaceName(*name) : faceImageName(k)));
    // Only FaceButtons get this target, so the cast holds.
    key->addTarget(ui::TouchUpInside, [this](ui::Control* c) { faceButton(static_cast<FaceButton*>(c)); });
    slot->addSubview(key);
    faceButtons_.push_back(key);
  }

  facePageControl_ = new ui::GrayPageControl(QRect(110, 165, 100, 20));
  facePageControl_->addTarget(ui::ValueChanged, [this](ui::Control*) { pageChange(); });
  facePageControl_->setNumberOfPages(pages);
  facePageControl_->setCurrentPage(0);
  addSubview(facePageControl_);

  for (int p = 0; p < pages; ++p) {
    auto* holder = new ui::View(frameOf(faceboard::deleteFrame(p, width)));
    faceView_->addSubview(holder);
    auto* key = new ui::Button(ui::ButtonType::Custom);
    key->setFrame(QRect(3, 3, 34, 34));
    // Tags are the page plus one, so the first delete key has tag 1.
    key->setTag(p + 1);
    // The "Delete" title names the key; its picture shows it (a title has
    // no room beside a picture this size).
    key->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kDelete)));
    key->setImage(messageImage("backFace"), ui::ControlStateNormal);
    key->setImage(messageImage("backFaceSelect"), ui::ControlStateSelected);
    key->addTarget(ui::TouchUpInside, [this](ui::Control*) { backFace(); });
    holder->addSubview(key);
    deleteButtons_.push_back(key);
  }
  // Added after the background and the dots, so it lies on top of both.
  addSubview(faceView_);
}

void FaceBoard::faceButton(FaceButton* button) {
  if (delegate) delegate->didSelectFace(button->buttonIndex);
}

void FaceBoard::backFace() {
  if (delegate) delegate->deleteFace();
}

void FaceBoard::pageChange() {
  // Scrolls with animation to the dot's page: page 2 of a 320-wide view is offset 640.
  faceView_->setContentOffset(QPointF(facePageControl_->currentPage() * faceView_->width(), 0), true);
}

void FaceBoard::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Dividing the settled offset by the page width gives the page index.
  facePageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x() / faceView_->width()));
}

}  // namespace screens
