/*
 * Turns a line-based test script into steps. Each line that is not empty and not '#' starts with a
 * command word followed by its argument. "send" text is unescaped and "wait" takes non-negative
 * seconds. An unknown or malformed line throws with its line number.
 */
#include "peer/PeerScript.h"

#include <sstream>
#include <stdexcept>

namespace peer {

std::string unescapeScriptText(const std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A lone backslash at the end is copied as is.
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out += t[i];
      continue;
    }
    char n = t[++i];
    switch (n) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x':
        if (i + 2 < t.size()) {
          // Exactly the next two characters are read as hex, so "\x41" gives 'A'.
          out += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
          i += 2;
          break;
        }
        // Too short for two digits, so kept literally like any unknown escape: "\q" stays "\q".
        [[fallthrough]];
      default:
        out += '\\';
        out += n;
    }
  }
  return out;
}

std::vector<ScriptStep> parseScript(const std::string& text) {
  std::vector<ScriptStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Strips a CR so files with CRLF endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t sp = line.find(' ');
    std::string word = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    // Expect text is kept raw, without unescaping. An empty expect falls through to the error.
    if (word == "expect" && !rest.empty()) steps.push_back({ScriptStep::Kind::Expect, rest});
    else if (word == "send") steps.push_back({ScriptStep::Kind::Send, unescapeScriptText(rest)});
    else if (word == "close") steps.push_back({ScriptStep::Kind::Close, {}});
    else if (word == "reset") steps.push_back({ScriptStep::Kind::Reset, {}});
    else if (word == "refuse") steps.push_back({ScriptStep::Kind::Refuse, {}});
    else if (word == "listen") steps.push_back({ScriptStep::Kind::Listen, {}});
    else if (word == "wait" && !rest.empty()) {
      std::size_t used = 0;
      double seconds = -1;
      try {
        // stod skips leading blanks, but `used` must cover the whole rest, so "1.5s" and "-1" both
        // throw.
        seconds = std::stod(rest, &used);
      } catch (const std::exception&) {
      }
      if (used != rest.size() || seconds < 0)
        throw std::invalid_argument("script line " + std::to_string(number) + ": " + line);
      steps.push_back({ScriptStep::Kind::Wait, {}, seconds});
    }
    else throw std::invalid_argument("script line " + std::to_string(number) + ": " + line);
  }
  return steps;
}

}  // namespace peer
