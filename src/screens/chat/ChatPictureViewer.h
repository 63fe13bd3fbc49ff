#pragma once
#include <QRect>
#include <filesystem>
#include <vector>

namespace shell {
class MP_ImageBrowser;
}

namespace screens {

// The picture viewer of a chat (and of its history) over picture files,
// shown over the window on the picture at `index`: it decodes the picture
// on screen and its two neighbours only, each at the screen's size. Null
// when there is nothing to show.
shell::MP_ImageBrowser* showPictureFiles(const QRect& frame, const std::vector<std::filesystem::path>& files, int index);

}  // namespace screens
