/*
 * Wraps one raw file descriptor for each direction of a transfer: DownloadFileWriter writes
 * received bytes at given offsets, and UploadFileReader reads bytes at given offsets. Each owns at
 * most one descriptor, -1 when it has none; open closes any previous one first, a move hands the
 * descriptor over and leaves the source at -1, and every call on a closed object fails. Both
 * refuse anything but a regular file once it is open.
 */
#include "core/TransferFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Files.h"

namespace core {

namespace {

// The check runs on the open descriptor, so it is the file actually opened that must be regular.
bool isRegularFileAt(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

DownloadFileWriter::DownloadFileWriter(DownloadFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), existed_(other.existed_) {}

DownloadFileWriter& DownloadFileWriter::operator=(DownloadFileWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    existed_ = other.existed_;
  }
  return *this;
}

bool DownloadFileWriter::open(const std::filesystem::path& path) {
  close();
  std::error_code ec;
  // existed_ is read before open, because O_CREAT would make the path exist. Without O_TRUNC, an
  // existing file keeps its contents.
  existed_ = std::filesystem::exists(path, ec);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, platform::kPrivateFileMode);
  if (fd_ >= 0 && !isRegularFileAt(fd_)) close();
  // A received file never runs and is the user's alone: a copy left with an
  // execute bit or open to others (by hand, or by an older program) loses
  // them before another byte goes in.
  struct stat st {};
  // The mask 0177 covers the owner's execute bit and every group and other bit. When any is set,
  // fchmod keeps only the bits also in kPrivateFileMode, and a failed fchmod closes the file, so
  // open returns false.
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && (st.st_mode & 0177) &&
      ::fchmod(fd_, st.st_mode & platform::kPrivateFileMode) != 0)
    close();
  return fd_ >= 0;
}

std::int64_t DownloadFileWriter::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool DownloadFileWriter::writeAt(std::uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    // pwrite may write fewer bytes than asked, so the loop advances the offset until every byte is
    // written. EINTR retries; zero or an error returns false, possibly after part was already
    // written.
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool DownloadFileWriter::truncate(std::uint64_t size) {
  if (fd_ < 0) return false;
  int rc;
  do rc = ::ftruncate(fd_, static_cast<off_t>(size));
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool DownloadFileWriter::sync() {
  if (fd_ < 0) return false;
  int rc;
  do rc = ::fdatasync(fd_);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void DownloadFileWriter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

UploadFileReader::UploadFileReader(UploadFileReader&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UploadFileReader& UploadFileReader::operator=(UploadFileReader&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool UploadFileReader::open(const std::filesystem::path& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0 && !isRegularFileAt(fd_)) close();
  return fd_ >= 0;
}

std::optional<std::string> UploadFileReader::readAt(std::uint64_t offset, std::size_t length) {
  if (fd_ < 0) return std::nullopt;
  std::string out(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    // A short read continues at offset + got. A return of 0 means the file ended before `length`
    // bytes, so a read past the end gives nothing rather than a short string.
    ssize_t n = ::pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return out;
}

void UploadFileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace core
