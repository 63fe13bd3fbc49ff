// The local names of downloaded files: one rule for the writer and every
// reader, with a look-up that still finds a file an earlier version of the
// program wrote under its former name.
#include <system_error>

#include "core/FileTransfers.h"
#include "core/Md5.h"
#include "platform/Files.h"

namespace core {

namespace {

// Longer guids are never real: they are written as a digest.
constexpr std::size_t kLongestGuidPart = 96;

bool isPlainGuidByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isPlainGuid(std::string_view guid) {
  for (unsigned char c : guid)
    if (!isPlainGuidByte(c)) return false;
  return true;
}

// One file-name component: no separators, NUL, control characters or "..",
// by the rule the body reader names received files with.
std::string safeComponent(const std::optional<std::string>& text) {
  return text ? platform::nameComponent(*text) : std::string();
}

// The guid as the first part of a local name: plain guids as they are;
// any other byte as "%XX", so the part holds no "_" and no two guids share
// it; a long guid as "%%" and its digest ("%%" never starts an escape).
std::string guidPart(const std::string& guid) {
  std::string part;
  if (isPlainGuid(guid)) {
    part = guid;
  } else {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : guid) {
      if (isPlainGuidByte(c)) {
        part += static_cast<char>(c);
      } else {
        part += '%';
        part += kHex[c >> 4];
        part += kHex[c & 15];
      }
    }
  }
  if (part.size() > kLongestGuidPart) part = "%%" + MD5(guid);
  return part;
}

// The name the program gave downloads before: the guid and the name joined
// as they were, however long.
std::string formerName(const std::optional<std::string>& guid, const std::optional<std::string>& name) {
  return safeComponent(guid) + "_" + safeComponent(name);
}

// Whether a file under the former name can only be this guid's: the former
// guid part ends at the first "_" and is no part the present rule writes
// (a plain guid or an escaped one), unless the former name is longer than
// any the present rule makes.
bool formerNameIsThisGuids(const std::optional<std::string>& guid, const std::string& former) {
  const std::string part = safeComponent(guid);
  if (part.empty() || part.find('_') != std::string::npos || former.size() > platform::kMaxFileNameBytes) return false;
  if (former.size() > FileTransfers::kLocalNameBytes) return true;
  return !isPlainGuid(part) && part.find('%') == std::string::npos;
}

bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The size of a regular file; nothing for anything else.
std::optional<std::uint64_t> sizeOfFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

std::string FileTransfers::downloadFileName(const std::optional<std::string>& guid,
                                            const std::optional<std::string>& name) {
  const std::string part = guidPart(guid.value_or(""));
  return part + "_" + platform::fittedFileName(safeComponent(name), kLocalNameBytes - part.size() - 1);
}

std::filesystem::path FileTransfers::downloadFilePath(const std::filesystem::path& folder,
                                                      const std::optional<std::string>& guid,
                                                      const std::optional<std::string>& name) {
  const std::filesystem::path present = folder / downloadFileName(guid, name);
  if (isFile(present)) return present;
  const std::string former = formerName(guid, name);
  if (former != present.filename().string() && formerNameIsThisGuids(guid, former) && isFile(folder / former))
    return folder / former;
  return present;
}

std::string FileTransfers::partFileName(const std::optional<std::string>& guid) {
  return "." + guidPart(guid.value_or("")) + ".part";
}

std::filesystem::path FileTransfers::partFilePath(const std::filesystem::path& folder,
                                                  const std::optional<std::string>& guid) {
  return folder / partFileName(guid);
}

std::uint64_t FileTransfers::resumePoint(const std::filesystem::path& folder, const std::optional<std::string>& guid,
                                         const std::optional<std::string>& name,
                                         std::optional<std::uint64_t> wholeSize) {
  if (const auto part = sizeOfFile(partFilePath(folder, guid))) return !wholeSize || *part <= *wholeSize ? *part : 0;
  if (!wholeSize) return 0;
  const auto left = sizeOfFile(downloadFilePath(folder, guid, name));
  return left && *left < *wholeSize ? *left : 0;
}

}  // namespace core
