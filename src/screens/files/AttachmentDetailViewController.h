#pragma once
#include "screens/files/FileDetailScreen.h"

namespace screens {

// The file of a chat message, a mixed message's piece, a folder list's
// entry, an announcement's attachment or a downloaded file: its file ID,
// its stored name ("ID_name") and its size as the caller has them.
class AttachmentDetailViewController : public FileDetailScreen {
  Q_OBJECT
 public:
  AttachmentDetailViewController(std::string attID, std::string attName, std::string size,
                                 platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  // The name shown: the stored name without its ID.
  const std::string& displayName() const { return shownName(); }

 protected:
  std::vector<Row> rows() const override;
  void informationRefused(const std::string& error) override;
};

}  // namespace screens
