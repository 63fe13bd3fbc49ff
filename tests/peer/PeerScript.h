#pragma once
#include <string>
#include <vector>

namespace peer {

// One step of a fake server's script.
struct ScriptStep {
  enum class Kind { Expect, Send, Close, Reset, Refuse, Listen, Wait };
  Kind kind;
  std::string argument;  // Expect: the verb; Send: the bytes to send
  double seconds = 0;    // Wait
};

// Reads a script, one step a line; blank lines and lines starting with "#"
// are skipped:
//   expect VERB      wait for the next received command of that verb
//   send TEXT        send TEXT; "\n", "\r", "\t", "\\" and "\xHH" are read as escapes
//   close            close the connection as the server (an orderly close)
//   reset            reset the connection (RST: no orderly close)
//   refuse           stop listening: later connects are refused
//   listen           listen again after "refuse"
//   wait SECONDS     let that much time pass before the next step
// Throws std::invalid_argument naming the line of a step it does not know.
std::vector<ScriptStep> parseScript(const std::string& text);

// Reads the escapes of a "send" text.
std::string unescapeScriptText(const std::string& text);

}  // namespace peer
