#include "platform/Files.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

static fs::path xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  fs::path base;
  if (value && *value == '/') {  // relative values are invalid and ignored
    base = value;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / fallback;
  }
  return base / kAppFolderName;
}

fs::path documentsRoot() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path configRoot() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

bool makeFolders(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool writeFileAtomically(const fs::path& file, const std::string& bytes) {
  AtomicFileWriter writer;
  return writer.open(file) && writer.append(bytes) && writer.commit();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : out_(std::exchange(other.out_, nullptr)),
      file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      failed_(other.failed_) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    abandon();
    out_ = std::exchange(other.out_, nullptr);
    file_ = std::move(other.file_);
    temporary_ = std::move(other.temporary_);
    failed_ = other.failed_;
  }
  return *this;
}

// The temporary file's name beside the file: short and of one length
// whatever the file's name, so every name the file system takes can be
// written; hidden, and never a name the program gives a file.
static fs::path temporaryBeside(const fs::path& file, std::random_device& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".kvx-";
  for (int word = 0; word < 2; ++word)
    for (unsigned bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += kHex[bits & 15];
  return file.parent_path() / (name + ".tmp");
}

bool AtomicFileWriter::open(const fs::path& file) {
  abandon();
  if (file.has_parent_path() && !makeFolders(file.parent_path())) return false;
  std::random_device random;
  file_ = file;
  // A name another writer holds is taken again; any other failure ends it.
  for (int attempt = 0; attempt < 8 && !out_; ++attempt) {
    temporary_ = temporaryBeside(file, random);
    out_ = std::fopen(temporary_.c_str(), "wbx");
    if (!out_ && errno != EEXIST) break;
  }
  failed_ = out_ == nullptr;
  return out_ != nullptr;
}

bool AtomicFileWriter::append(std::string_view bytes) {
  if (!out_ || failed_) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool AtomicFileWriter::commit() {
  if (!out_) return false;
  bool ok = !failed_ && std::fflush(out_) == 0;
  ok = std::fclose(std::exchange(out_, nullptr)) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temporary_, file_, ec);
  if (!ok || ec) {
    fs::remove(temporary_, ec);
    return false;
  }
  return true;
}

void AtomicFileWriter::abandon() {
  if (!out_) return;
  std::fclose(std::exchange(out_, nullptr));
  std::error_code ec;
  fs::remove(temporary_, ec);
}

// A directory opens as a stream on Linux and reads as empty; it is no file.
static bool isDirectory(const fs::path& file) {
  std::error_code ec;
  return fs::is_directory(file, ec);
}

std::optional<std::string> readWholeFile(const fs::path& file) {
  if (isDirectory(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::int64_t fileSize(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::string> fileMD5(const fs::path& file) {
  if (isDirectory(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  char chunk[1024];
  while (in) {
    in.read(chunk, sizeof chunk);
    if (in.gcount() > 0) EVP_DigestUpdate(ctx, chunk, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    EVP_MD_CTX_free(ctx);
    return std::nullopt;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, digest, &len);
  EVP_MD_CTX_free(ctx);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

bool isSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string safeFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) out += (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) ? '_' : static_cast<char>(c);
  if (out.empty() || out == ".") return "_";
  if (out == "..") return "__";
  return out;
}

std::string nameComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Dropping the first ".." until none is left keeps one dot of a run of an
  // odd number and none of an even one: done in one pass.
  std::size_t dots = 0;
  auto endRun = [&] {
    if (dots % 2) out += '.';
    dots = 0;
  };
  for (unsigned char c : text) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) continue;
    if (c == '.') {
      ++dots;
      continue;
    }
    endRun();
    out += static_cast<char>(c);
  }
  endRun();
  return out;
}

namespace {

// An extension longer than this is part of the name, not kept when cutting.
constexpr std::size_t kLongestKeptExtension = 32;

// Where to cut a text of bytes at or before `at` so that no UTF-8 character is split.
std::size_t characterBoundary(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::string fittedFileName(const std::string& name, std::size_t budget) {
  if (name.size() <= budget) return name;
  std::string extension;
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0 &&
                                               name.size() - dot <= kLongestKeptExtension)
    extension = name.substr(dot);
  if (extension.size() >= budget) extension.clear();
  const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
  const std::size_t cut = characterBoundary(stem, budget - extension.size());
  return std::string(stem.substr(0, cut)) + extension;
}

}  // namespace platform
