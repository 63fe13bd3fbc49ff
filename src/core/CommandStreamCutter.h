#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/KvxCommand.h"

namespace core {

// How the lines of a connection are encoded: UTF-8 on the messaging
// connection, GB18030 on the document server's.
enum class LineCodec { Utf8, Gb18030 };

// Cuts the received byte stream of a text-form connection (messaging,
// document server) into complete commands. Lines end at a line feed; every
// carriage return is dropped; the empty line ends the header block; a body is
// taken only when "content-length" announces one. A partial line or body is
// kept until the next chunk completes it; a line is decoded only once its
// line feed has come, so a character split between chunks is never cut.
// Commands are handed on with their lines in UTF-8; bodies stay as received.
//
// Protocol faults never stop the stream: a line that does not decode is read
// with U+FFFD in place of the bad bytes; a command with a bad "content-length"
// (negative, no number, above 64 MiB) is logged and dropped; stray empty lines
// between commands are skipped.
class CommandStreamCutter {
 public:
  // Gets each complete command; it may change or move from it. The command's
  // storage is reused for the next one once the sink returns.
  using Sink = std::function<void(KvxCommand&)>;

  explicit CommandStreamCutter(std::string connectionName = "messaging", LineCodec codec = LineCodec::Utf8)
      : name_(std::move(connectionName)), codec_(codec) {}

  // Cuts one chunk, handing each complete command to `sink` at once, before
  // the rest of the chunk is cut. When `sink` calls `reset` (the connection
  // was closed or replaced) the rest of the chunk is dropped.
  void parseDataStream(std::string_view chunk, const Sink& sink);

  // Forgets the partial command and line: called for every new connection.
  void reset();

  // True when no partial command or line is held.
  bool idle() const { return recvCmd_.m_resStatus == ResStatusFirstLine && strLine_.empty(); }

 private:
  // Collects one line from the chunk at the cursor. True with `line` set when
  // a line feed ended it; false when the chunk ended first (bytes kept).
  bool GetLine(std::string_view chunk, AMCount& cursor, std::string_view& line);

  std::string name_;
  LineCodec codec_;
  KvxCommand recvCmd_;
  KvxCommand::Spares spares_;
  std::string strLine_;   // bytes of the line received so far, undecoded
  std::string scratch_;   // a completed line after carriage returns and bad bytes were dealt with
  std::uint64_t generation_ = 0;
};

}  // namespace core
