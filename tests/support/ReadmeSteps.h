#pragma once
#include <string>
#include <vector>

namespace testsupport {

// The README's bullet that starts with `lead` in bold ("- **Send a
// message.** ..."), up to the next bullet, on one line however it is
// wrapped; empty when the README has none.
std::string readmeBullet(const std::string& lead);

// The texts in double quotes in `text` from `from` on, up to `to` (or the end).
std::vector<std::string> quotedTexts(const std::string& text, const std::string& from, const std::string& to);

// The source tree's own file at `relative` (README.md, scripts/...).
std::string sourceFile(const std::string& relative);

}  // namespace testsupport
