#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
std::string MD5(std::string_view text);
// MD5 of a file's contents (the upload checksum); nothing when it cannot be read.
std::optional<std::string> fileMD5(const std::filesystem::path& path);

}  // namespace core
