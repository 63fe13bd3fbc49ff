#pragma once
#include <QString>
#include <QUrl>
#include <functional>

namespace screens {

// One file shown by the file preview: its file URL and its title. The file
// details screen's and the group shared file details screen's items are the
// same record.
struct BasicPreviewItem {
  QUrl previewItemURL;
  QString previewItemTitle;
  // The file is the beginning of a longer one (a converted text).
  bool beginningOnly = false;
  // A text of the program's own (a message's) shown in place of a file:
  // what makes it, called off the main thread.
  std::function<QString()> text;
};
using BPreviewItem = BasicPreviewItem;

}  // namespace screens
