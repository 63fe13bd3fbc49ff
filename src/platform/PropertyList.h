#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// A flat property list: the subset of Apple's XML plist format the client
// keeps (a top-level dict of booleans, integers, reals and strings).
using PlistValue = std::variant<bool, std::int64_t, double, std::string>;
using PlistDict = std::map<std::string, PlistValue>;

std::string writePlistText(const PlistDict& dict);
// Nothing when the text is not such a plist.
std::optional<PlistDict> readPlistText(const std::string& text);

bool writePlistFile(const std::filesystem::path& file, const PlistDict& dict);
std::optional<PlistDict> readPlistFile(const std::filesystem::path& file);

}  // namespace platform
