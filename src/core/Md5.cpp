/*
 * Thin wrappers that pass the MD5 of text and of file contents to the platform layer.
 */
#include "core/Md5.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace core {

std::string MD5(std::string_view text) { return platform::md5Hex(text); }

std::optional<std::string> fileMD5(const std::filesystem::path& path) { return platform::fileMD5(path); }

}  // namespace core
