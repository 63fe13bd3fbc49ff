#pragma once
#include <optional>
#include <string_view>

namespace screens {

// The text of a resource file that ships inside the program (the files of
// resources/ named in BundleResources.cpp.in), by its file name; nothing for
// an unknown name.
std::optional<std::string_view> bundleResourceText(std::string_view name);

}  // namespace screens
