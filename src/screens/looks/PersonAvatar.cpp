/*
 * Turns a directory's stored avatar into a picture, falling back to the kit's default image.
 */
#include "screens/looks/PersonAvatar.h"

#include "data/UsersManager.h"

namespace screens {

ui::Image personAvatar(data::UsersManager& directory, const std::string& account,
                       const data::OptionalText& avatarName,
                       const std::function<ui::Image(const data::ImageRef&)>& picture) {
  const data::ImageRef stored = directory.avatarWithAccountAndAvaterName(account, avatarName);
  // `picture` is not called when it is empty, when the stored ref is empty or when the ref equals
  // the directory's default avatar; a null image then falls back.
  const ui::Image made =
      picture && stored && stored != directory.mDefaultAvatar() ? picture(stored) : ui::Image();
  return made.isNull() ? ui::Image::named("avatar_default") : made;
}

}  // namespace screens
