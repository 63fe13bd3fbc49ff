#pragma once
#include <QString>

#include "screens/chat/ChatServices.h"

namespace screens {

// The desktop's browser and mail program (through the kit's link opener),
// the clipboard and the picture file dialog.
class QtChatDesktop : public ChatDesktop {
 public:
  bool openUrl(const std::string& url) override;
  bool canOpenUrl(const std::string& url) const override;
  void copyText(const std::string& text) override;
  std::string clipboardText() const override;
  // The kit's picture dialog (ui::PictureDialog), in the user's Pictures
  // folder when there is one (else the program's home), with an empty name.
  void pickPictureFile(QWidget& asker, std::function<void(const std::filesystem::path&)> picked) override;
};

}  // namespace screens
