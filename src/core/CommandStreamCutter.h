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
// with U+FFFD in place of the bad bytes; a command with a "content-length"
// that is negative or no number is logged and dropped; stray empty lines
// between commands are skipped. Memory stays bounded (`ReadLimits`): a line
// or header block over its limit, or a body over its cap, is skipped up to
// the end of its command, which is logged and dropped.
class CommandStreamCutter {
 public:
  // Gets each complete command; it may change or move from it. The command
  // stays intact for the whole call, whatever the sink does to the cutter
  // (a `reset` included); its storage is reused once the sink returns.
  using Sink = std::function<void(KvxCommand&)>;
  // Takes a body piece by piece, in order, as it arrives.
  using BodyWriter = std::function<void(std::string_view piece)>;
  // Asked once a command's header block is read and its body length known:
  // a writer it returns takes the body instead of the command (which then
  // reaches the sink with an empty body once all of it came), so such a body
  // has no size cap. An empty function: the body is read as usual.
  using BodyRouter = std::function<BodyWriter(const KvxCommand& header)>;

  explicit CommandStreamCutter(std::string connectionName = "messaging", LineCodec codec = LineCodec::Utf8,
                               ReadLimits limits = {})
      : name_(std::move(connectionName)), codec_(codec), limits_(limits) {}

  void setBodyRouter(BodyRouter router) { bodyRouter_ = std::move(router); }

  // Cuts one chunk, handing each complete command to `sink` at once, before
  // the rest of the chunk is cut. When `sink` calls `reset` (the connection
  // was closed or replaced) the rest of the chunk is dropped.
  void parseDataStream(std::string_view chunk, const Sink& sink);

  // Forgets the partial command and line: called for every new connection.
  void reset();

  // True when no partial command or line is held.
  bool idle() const { return recvCmd_.m_resStatus == ResStatusFirstLine && strLine_.empty() && !skippingLine_; }
  // Bytes of the partial line held back.
  std::size_t heldLineBytes() const { return strLine_.size(); }

 private:
  enum class LineResult { None, Line, Skipped };
  // Collects one line from the chunk at the cursor: `Line` with `line` set
  // when a line feed ended it, `Skipped` when the line was over the limit,
  // `None` when the chunk ended first (bytes kept, or thrown away while a
  // line over the limit runs on).
  LineResult GetLine(std::string_view chunk, AMCount& cursor, std::string_view& line);
  void takeHeaderLine(KvxCommand& cmd, std::string_view line);
  // Takes body bytes into the writer, the command, or nowhere (a body over
  // its cap); true when the body is complete.
  bool takeBody(KvxCommand& cmd, std::string_view chunk, AMCount& cursor);
  void forgetCommandState();

  std::string name_;
  LineCodec codec_;
  ReadLimits limits_;
  BodyRouter bodyRouter_;
  BodyWriter bodyWriter_;  // the running command's body goes here
  KvxCommand recvCmd_;
  KvxCommand handedOn_;    // the command the sink holds, apart from the one being read
  KvxCommand::Spares spares_;
  std::string strLine_;   // bytes of the line received so far, undecoded
  std::string scratch_;   // a completed line after carriage returns and bad bytes were dealt with
  bool skippingLine_ = false;  // inside a line over the limit
  std::size_t headerBytes_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace core
