/*
 * Opens the image browser over local picture files, given as file URLs, with the chosen index
 * clamped into range.
 */
#include "screens/chat/ChatPictureViewer.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "shell/MP_ImageBrowser.h"

namespace screens {

shell::MP_ImageBrowser* showPictureFiles(const QRect& frame, const std::vector<std::filesystem::path>& files,
                                         int index) {
  // Returning early is needed for the clamp below: with no files its upper bound would be -1. With
  // five files, an index of -3 selects 0 and an index of 9 selects 4.
  if (files.empty()) return nullptr;
  QStringList addresses;
  for (const auto& file : files) addresses << QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
  auto* browser = new shell::MP_ImageBrowser(frame, addresses);
  browser->setObjectName("ChatImageBrowser");
  browser->setSelectedIndex(std::clamp(index, 0, static_cast<int>(files.size()) - 1));
  browser->show();
  return browser;
}

}  // namespace screens
