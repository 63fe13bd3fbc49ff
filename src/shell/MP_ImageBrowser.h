#pragma once
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "shell/MP_PhotoImageView.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/WindowOverlay.h"

namespace ui {
class Button;
class DialogKeys;
class GestureRecognizer;
class PageControl;
}  // namespace ui

namespace shell {

// The full-window picture viewer: pages sideways through its pictures, each
// page zoomable; a single tap closes it, a long press saves the current
// picture to the user's Pictures folder and tells how that went. For a mouse
// and a keyboard it also shows a close control and a Save control. While it
// shows, the keys are its own: Tab goes round the pictures and the two
// controls, Left and Right (and Page Up and Down) page as a swipe does,
// Escape closes it, and the focus goes back where it was once it closes.
// Of pictures given by address (picture files), only the
// page shown and its two neighbours hold theirs, decoded at the screen's
// size once the viewer shows; a saved file is copied as it is. A save is
// written off the main thread; its notice comes when it is done. It shows
// the pictures of the session that opened it: when the account ends, the
// window closes it at once.
class MP_ImageBrowser : public ui::View, public ui::ScrollViewDelegate, public MP_PhotoImageViewDelegate,
                        public ui::AlertViewDelegate, public ui::WindowOverlay {
  Q_OBJECT
 public:
  static constexpr int kPageTagBase = 100;
  // Seconds the save notice stays before it and the viewer go.
  static constexpr double kSaveNoticeSeconds = 1.0;

  MP_ImageBrowser(const QRect& frame, const std::vector<ui::Image>& images, QWidget* parent = nullptr);
  MP_ImageBrowser(const QRect& frame, const QStringList& imageURLs, QWidget* parent = nullptr);

  void configBrowseImgeViewWithImages(const std::vector<ui::Image>* images, const QStringList* imageURLs);

  ui::ScrollView* browseScrollView() const { return browseScrollView_; }
  ui::Button* closeButton() const { return closeButton_; }
  ui::Button* saveButton() const { return saveButton_; }
  ui::PageControl* pageControl() const { return pageControl_; }
  const std::vector<ui::Image>& allImageArray() const { return allImageArray_; }
  // Page i, or nullptr.
  MP_PhotoImageView* pageAt(int index) const;
  int numberOfPages() const { return static_cast<int>(pages_.size()); }

  int selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int index);

  // Lays the viewer over the key window and brings it in.
  void show();
  // Takes it out; it is deleted once gone.
  void dismiss();
  // WindowOverlay: out of the window now, its pages holding nothing more.
  void closeOverlay() override;

  // MP_PhotoImageViewDelegate
  void singleTapTheImageView() override { dismiss(); }
  void longTapTheImageView() override { saveShownImage(); }
  // Saves the picture of the page shown (the long press and the Save control).
  void saveShownImage();

  // Writes the picture into the Pictures folder under a new name, off the
  // main thread, then tells imageDidFinishSavingWithError (or, with the
  // viewer gone by then, shows the result in the status bar).
  void saveImageToPhotos(const ui::Image& image);
  // The save notice: failure when there is an error, success otherwise.
  void imageDidFinishSavingWithError(const ui::Image& image, const std::optional<QString>& error);
  void alertViewDismiss(ui::AlertView* alert);
  // Only presses on a plain view (not an image view, a button...) count.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer* recognizer, QWidget* touched) const;

  // The alert of the last save, while it shows.
  ui::AlertView* saveAlert() const { return saveAlert_; }
  // The save notice's message: success, or the failure with its reason.
  static QString saveResultText(const std::optional<QString>& error);
  // Where saved pictures go: the user's Pictures folder.
  static QString picturesFolder();

  // ScrollViewDelegate (the paging scroll view).
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void addPage(MP_PhotoImageView* page, int index, int count);
  // Runs `write` (into the Pictures folder, under a new name) off the main
  // thread, then tells how it went about `image`.
  void saveInBackground(const ui::Image& image,
                        std::function<std::optional<QString>(const QString& folder, const QString& name)> write);
  void addControls();
  // Slides to the picture before (-1) or after (1) the one shown, as a swipe does.
  void showNeighbour(int step);
  // The pictures' name for a screen reader: the page shown of how many.
  void namePicturesShown();
  // The pages from addresses hold their pictures near `index` only.
  void wantPicturesAround(int index);
  bool shown_ = false;
  int wantedAround_ = -1;

  ui::ScrollView* browseScrollView_ = nullptr;
  ui::PageControl* pageControl_ = nullptr;
  ui::Button* closeButton_ = nullptr;
  ui::Button* saveButton_ = nullptr;
  std::vector<ui::Image> allImageArray_;
  std::vector<MP_PhotoImageView*> pages_;
  int selectedIndex_ = 0;
  bool dismissing_ = false;
  QPointer<ui::AlertView> saveAlert_;
  ui::DialogKeys* keys_ = nullptr;
  // Where the last key's step slides to.
  int keyPage_ = 0;
};

}  // namespace shell
