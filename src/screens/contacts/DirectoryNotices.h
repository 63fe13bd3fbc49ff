#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "platform/NotificationCenter.h"

namespace screens {

// The objects of the directory's details and avatar notices.
using DirectoryUserMap = std::map<std::string, std::shared_ptr<data::QZUser>>;
using DirectoryPictureMap = std::map<std::string, data::ImageRef>;

// The first account a details or avatar notice names; none for another object.
inline std::optional<std::string> firstAccountOf(const platform::Notification& n) {
  if (const auto* users = platform::objectAs<DirectoryUserMap>(n)) {
    if (!users->empty()) return users->begin()->first;
  } else if (const auto* pictures = platform::objectAs<DirectoryPictureMap>(n)) {
    if (!pictures->empty()) return pictures->begin()->first;
  }
  return std::nullopt;
}

}  // namespace screens
