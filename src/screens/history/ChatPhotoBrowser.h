#pragma once
#include "ui/PhotoBrowser.h"

namespace ui {
class Button;
}

namespace screens {

// The kit's photo browser with the messaging screens' navigation bar: the
// title "Review images", a back button that leaves it and, unless hidden,
// a "Save" button that saves the photo shown to the Pictures folder.
class ChatPhotoBrowser : public ui::PhotoBrowser {
  Q_OBJECT
 public:
  ChatPhotoBrowser(ui::PhotoBrowserDataSource* dataSource, bool rightItemHidden, QWidget* parent = nullptr);

  bool isHidden() const { return isHidden_; }
  void setIsHidden(bool hidden) { isHidden_ = hidden; }

  void viewDidLoad() override;
  void backButtonPressed();
  void saveToAlbumButtonPressed();

  ui::Button* backButton() const { return backButton_; }
  // Null when hidden.
  ui::Button* saveButton() const { return saveButton_; }

 private:
  bool isHidden_ = false;
  ui::Button* backButton_ = nullptr;
  ui::Button* saveButton_ = nullptr;
};

}  // namespace screens
