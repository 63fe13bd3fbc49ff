#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The local file of a download, kept open while its pieces arrive. Each
// piece is written at its own offset, so a resend cannot duplicate data.
class DownloadFileWriter {
 public:
  DownloadFileWriter() = default;
  ~DownloadFileWriter() { close(); }
  DownloadFileWriter(DownloadFileWriter&& other) noexcept;
  DownloadFileWriter& operator=(DownloadFileWriter&& other) noexcept;
  DownloadFileWriter(const DownloadFileWriter&) = delete;
  DownloadFileWriter& operator=(const DownloadFileWriter&) = delete;

  // Opens the file, creating it when missing; false when it cannot be opened.
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return fd_ >= 0; }
  // Whether the file was there before `open`.
  bool existed() const { return existed_; }
  // The file system's size of the file; -1 on error.
  std::int64_t size() const;
  // Writes all bytes at the offset; false on any error.
  bool writeAt(std::uint64_t offset, std::string_view bytes);
  // Cuts the file to `size` bytes; false on any error.
  bool truncate(std::uint64_t size);
  // Puts what was written on the disk; false on any error.
  bool sync();
  void close();

 private:
  int fd_ = -1;
  bool existed_ = false;
};

// The local file of an upload, read piece by piece.
class UploadFileReader {
 public:
  UploadFileReader() = default;
  ~UploadFileReader() { close(); }
  UploadFileReader(UploadFileReader&& other) noexcept;
  UploadFileReader& operator=(UploadFileReader&& other) noexcept;
  UploadFileReader(const UploadFileReader&) = delete;
  UploadFileReader& operator=(const UploadFileReader&) = delete;

  // False when the path is no readable regular file.
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return fd_ >= 0; }
  // Exactly `length` bytes from the offset; nothing when the file is shorter or unreadable.
  std::optional<std::string> readAt(std::uint64_t offset, std::size_t length);
  void close();

 private:
  int fd_ = -1;
};

}  // namespace core
