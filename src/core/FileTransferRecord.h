#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace core {

// Keys and values of a transfer record's `customInfo`, spelled as the file
// and chat screens read them.
namespace transfer {
inline constexpr char kIsDownloading[] = "isDownloading";
inline constexpr char kIsDownloadingInfo[] = "isDownloadingInfo";              // "finfo" arrived
inline constexpr char kIsDownloadingGetData[] = "isDownloadingGetData";        // data asked for
inline constexpr char kIsDownloadingData[] = "isDownloadingData";              // a piece arrived, file still short
inline constexpr char kIsDownloadingFininsh[] = "isDownloadingFininsh";        // the local file is complete
inline constexpr char kIsDownloadingUnFinished[] = "isDownloadingUnFinished";  // the connection ended first
inline constexpr char kIsDownloadingCancel[] = "isDownloadingCancel";          // the server cancelled it
// The file is larger than the download may be (by the server's size or by
// the bytes that came): it stopped, and the partial file went.
inline constexpr char kIsDownloadingTooLarge[] = "isDownloadingTooLarge";

inline constexpr char kIsUploadingKey[] = "isUPloadingKey";
inline constexpr char kIsUploadingGetData[] = "isUploadingGetData";  // announced, or the server's go-ahead came
inline constexpr char kIsUploadFininsh[] = "isUploadFininsh";        // the server confirmed it
}  // namespace transfer

// The file client's record of one file, keyed by its guid. The data layer
// turns it into its `Attachment` where it needs one (the store, the screens).
struct FileTransferRecord {
  std::optional<std::string> attachmentGuid;
  std::optional<std::string> attachmentName;
  std::optional<std::string> attachmentSize;   // decimal byte count
  std::optional<std::string> attachmentError;  // the server's error text from "finfo"
  bool isDocFile = false;                      // an upload read from the account's document folder
  std::map<std::string, std::string> customInfo;

  std::optional<std::string> downloadState() const { return entry(transfer::kIsDownloading); }
  std::optional<std::string> uploadState() const { return entry(transfer::kIsUploadingKey); }

  // The announced size; nothing while it is unknown (absent, or not a plain
  // non-negative decimal number). Never read as 0 when unknown.
  std::optional<std::uint64_t> expectedSize() const;

  bool operator==(const FileTransferRecord&) const = default;

 private:
  std::optional<std::string> entry(const char* key) const {
    auto it = customInfo.find(key);
    if (it == customInfo.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace core
