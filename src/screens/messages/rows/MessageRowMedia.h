#pragma once
#include <QSizeF>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>

#include "data/Message.h"
#include "ui/Image.h"

namespace screens {

// What the message rows ask of the media manager: the screen that shows the
// rows fills it (from data::MultimediaManager); a part left unset answers
// as if nothing were known yet. A received file counts only when whole:
// `wholeSize` is the size it has then, where anything tells it
// (data::wholeSizeOf); a shorter file is no picture or clip yet.
struct MessageRowMedia {
  using WholeSize = std::optional<std::uint64_t>;
  // The thumbnail's size in points of a picture in the file folder, by its
  // attachment name.
  std::function<QSizeF(const std::string& name)> thumbSize;
  // The thumbnail of a picture in the file folder by its file name (a
  // mixed piece's, see mixPictureFileName); a null image while there is
  // none, also while it is being decoded.
  std::function<ui::Image(const std::string& fileName, WholeSize wholeSize)> thumbnail;
  // Whether the file folder holds no whole file of that name: only then is
  // there a picture to fetch.
  std::function<bool(const std::string& fileName, WholeSize wholeSize)> pictureAbsent;
  // A voice clip's length in seconds by its attachment name.
  std::function<double(const std::string& name, WholeSize wholeSize)> duration;

  // Without an answer: the placeholder's 68 x 50, no picture, 0 seconds.
  QSizeF thumbSizeOf(const std::string& name) const;
  ui::Image thumbnailOf(const std::string& fileName, WholeSize wholeSize) const;
  // Unset: absent when no thumbnail is known.
  bool pictureAbsentOf(const std::string& fileName, WholeSize wholeSize) const;
  double durationOf(const std::string& name, WholeSize wholeSize) const;
  // The same for a message's file, by the name it has in the file folder.
  QSizeF thumbSizeOf(const data::Message& message) const { return thumbSizeOf(storedName(message)); }
  ui::Image thumbnailOf(const data::Message& message) const;
  double durationOf(const data::Message& message) const;

  // The name of a message's file in the signed-in account's file folder
  // (`data::storedAttachmentName`), and of a downloaded file by its guid and
  // name (a mixed message's picture piece).
  static std::string storedName(const data::Message& message);
  static std::string downloadedName(const std::string& guid, const std::string& name);
  // The signed-in account's file folder; none without an account.
  static std::optional<std::filesystem::path> fileFolder();
};

}  // namespace screens
