/*
 * Reads files of the source tree, two folders above the test data folder, and pulls text out of
 * the README. readmeBullet uses sourceFile to find one bullet and flatten it to a single line;
 * quotedTexts then collects the double-quoted texts within a span of any text.
 */
#include "ReadmeSteps.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::string sourceFile(const std::string& relative) {
  // A file that cannot be opened gives an empty string, so the README's bullets then all come back
  // empty.
  std::ifstream file(std::string(KVX_TEST_DATA_DIR) + "/../../" + relative);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string readmeBullet(const std::string& lead) {
  const std::string all = sourceFile("README.md");
  const std::size_t start = all.find("- **" + lead);
  if (start == std::string::npos) return {};
  const std::size_t end = all.find("\n- ", start + 1);
  const std::string bullet = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // One line: the bullet's words, however it is wrapped.
  std::string single;
  for (char c : bullet) {
    if (c == '\n') c = ' ';
    // Line breaks become spaces and runs of spaces shrink to one, so "a\n  b" reads "a b".
    if (!(c == ' ' && !single.empty() && single.back() == ' ')) single += c;
  }
  return single;
}

std::vector<std::string> quotedTexts(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> quoted;
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return quoted;
  const std::size_t stop = to.empty() ? std::string::npos : text.find(to, start + from.size());
  // The loop stops at the first quote past `to`, so a pair of quotes that straddles `to` is
  // dropped.
  for (std::size_t open = text.find('"', start); open < stop && open != std::string::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos || close > stop) break;
    quoted.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('"', close + 1);
  }
  return quoted;
}

}  // namespace testsupport
