#pragma once
#include <QString>
#include <optional>

#include "ui/Image.h"
#include "ui/Screen.h"

namespace ui {

class ImageView;
class Label;
class PhotoBrowser;

// Where a photo browser takes its photos from.
class PhotoBrowserDataSource {
 public:
  virtual ~PhotoBrowserDataSource() = default;
  virtual int numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
  // The photo at an index; a null image when there is none.
  virtual Image photoBrowserPhotoAtIndex(PhotoBrowser& browser, int index) = 0;
};

// A pushed screen that shows its data source's photos one at a time, fitted
// on black with "n of count" under them: a click on the right half (or the
// Right key, or Page Down) shows the next one, on the left half (or Left,
// or Page Up) the previous.
// It can save the photo shown into the user's Pictures folder (the phone's
// album). The data source is held weakly and asked again on every move.
class PhotoBrowser : public Screen {
  Q_OBJECT
 public:
  explicit PhotoBrowser(PhotoBrowserDataSource* dataSource, QWidget* parent = nullptr);

  PhotoBrowserDataSource* dataSource() const { return dataSource_; }
  int numberOfPhotos() const;
  int currentIndex() const { return currentIndex_; }
  // Kept within the photos there are.
  void setCurrentPhotoIndex(int index);
  void showNextPhoto() { setCurrentPhotoIndex(currentIndex_ + 1); }
  void showPreviousPhoto() { setCurrentPhotoIndex(currentIndex_ - 1); }
  Image currentPhoto() const;
  // Asks the data source again and redraws.
  void reloadData();

  // Saves the photo shown; the error, or nothing once it is saved.
  std::optional<QString> savePhotoToAlbum();
  // The last save's outcome, for the browser's notice and its checks.
  std::optional<QString> lastSaveError() const { return lastSaveError_; }

  ImageView* photoView() const { return photoView_; }
  Label* captionLabel() const { return captionLabel_; }

  void viewDidLoad() override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void layoutSubviews() override;

 private:
  void showCurrent();

  PhotoBrowserDataSource* dataSource_ = nullptr;
  int currentIndex_ = 0;
  ImageView* photoView_ = nullptr;
  Label* captionLabel_ = nullptr;
  std::optional<QString> lastSaveError_;
};

}  // namespace ui
