#pragma once
#include <QString>

#include "screens/chat/ChatServices.h"

class QFileDialog;

namespace screens {

// The desktop's browser and mail program (through the kit's link opener),
// the clipboard and the picture file dialog.
class QtChatDesktop : public ChatDesktop {
 public:
  bool openUrl(const std::string& url) override;
  bool canOpenUrl(const std::string& url) const override;
  void copyText(const std::string& text) override;
  std::string clipboardText() const override;
  std::optional<std::filesystem::path> pickPictureFile() override;

  // The picture dialog, not yet shown: it opens in the user's Pictures
  // folder when there is one (else the home folder), with an empty name.
  static QFileDialog* makePictureDialog();
  // Where the picture dialog opens.
  static QString pictureDialogFolder();
};

}  // namespace screens
