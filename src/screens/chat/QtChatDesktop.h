#pragma once
#include "screens/chat/ChatServices.h"

namespace screens {

// The desktop's browser and mail program (through the kit's link opener),
// the clipboard and the picture file dialog.
class QtChatDesktop : public ChatDesktop {
 public:
  bool openUrl(const std::string& url) override;
  void copyText(const std::string& text) override;
  std::string clipboardText() const override;
  std::optional<std::filesystem::path> pickPictureFile() override;
};

}  // namespace screens
