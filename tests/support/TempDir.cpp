/*
 * Filesystem and environment fixtures for tests: a fresh temporary folder that is deleted with its
 * object, an XDG home override built on one, and a reader of tab-separated tables from the test
 * data folder. Each table field is split out of its line first and then unescaped.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  // A name that already exists makes create_directory return false, so the loop tries another
  // random name instead of reusing that folder.
  for (int i = 0; i < 100; ++i) {
    fs::path p = fs::temp_directory_path() / ("kvx-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error-code form keeps the destructor from throwing, even when the folder is already gone.
  fs::remove_all(path_, ec);
}

static void setOrUnset(const char* name, bool had, const std::string& value) {
  if (had) setenv(name, value.c_str(), 1);
  else unsetenv(name);
}

ScopedXdgHome::ScopedXdgHome() {
  data_ = dir_.path() / "data";
  config_ = dir_.path() / "config";
  fs::create_directories(data_);
  fs::create_directories(config_);
  // Whether each variable was set at all is kept, so the destructor unsets one that was absent
  // instead of setting it empty.
  if (const char* v = std::getenv("XDG_DATA_HOME")) hadData_ = true, oldData_ = v;
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = v;
  setenv("XDG_DATA_HOME", data_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
}

ScopedXdgHome::~ScopedXdgHome() {
  setOrUnset("XDG_DATA_HOME", hadData_, oldData_);
  setOrUnset("XDG_CONFIG_HOME", hadConfig_, oldConfig_);
}

fs::path testDataPath(const std::string& fileName) { return fs::path(KVX_TEST_DATA_DIR) / fileName; }

std::string unescapeField(const std::string& f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // A lone backslash at the end of a field is kept as it stands.
    if (f[i] != '\\' || i + 1 >= f.size()) {
      out += f[i];
      continue;
    }
    char n = f[++i];
    switch (n) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      case 'x':
        // Two characters must follow the x: "\x41" gives 'A', while "\x4" drops the escape and
        // leaves "4"; std::stoi throws if the two are not hex.
        if (i + 2 < f.size() + 0 && i + 2 <= f.size() - 1) {
          out += static_cast<char>(std::stoi(f.substr(i + 1, 2), nullptr, 16));
          i += 2;
        }
        break;
      // Unknown escapes keep their backslash, so "\q" stays "\q".
      default: out += '\\'; out += n;
    }
  }
  return out;
}

std::vector<std::vector<std::string>> readTable(const std::string& fileName) {
  std::ifstream in(testDataPath(fileName));
  if (!in) throw std::runtime_error("missing test data file " + fileName);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return makes files with CRLF line ends split the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      // The split comes before unescaping, so an escaped "\t" never splits a field, and "a\t\tb"
      // gives three fields, the middle one empty.
      fields.push_back(unescapeField(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace testsupport
