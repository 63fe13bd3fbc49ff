#pragma once
#include <functional>
#include <string>

#include "data/ImageDecoder.h"
#include "data/RecordTypes.h"
#include "ui/Image.h"

namespace data {
class UsersManager;
}

namespace screens {

// A person's avatar as the directory holds it, made into a picture by
// `picture`. The directory's own default avatar, a picture that can't be
// made, or no `picture` at all show the kit's "avatar_default".
ui::Image personAvatar(data::UsersManager& directory, const std::string& account,
                       const data::OptionalText& avatarName,
                       const std::function<ui::Image(const data::ImageRef&)>& picture);

}  // namespace screens
