#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at a temporary folder for the
// lifetime of the object, restoring the previous values afterwards.
class ScopedXdgHome {
 public:
  ScopedXdgHome();
  ~ScopedXdgHome();
  const std::filesystem::path& dataHome() const { return data_; }
  const std::filesystem::path& configHome() const { return config_; }

 private:
  TempDir dir_;
  std::filesystem::path data_, config_;
  std::string oldData_, oldConfig_;
  bool hadData_ = false, hadConfig_ = false;
};

// Reads a golden-vector table of tests/data: one case a line, fields separated
// by tabs, lines starting with "#" and blank lines skipped. "\t", "\n", "\r",
// "\\" and "\xHH" escapes are read in each field.
std::vector<std::vector<std::string>> readTable(const std::string& fileName);
std::string unescapeField(const std::string& field);
std::filesystem::path testDataPath(const std::string& fileName);

}  // namespace testsupport
