/*
 * Turns received chunks into complete commands, driven by `recvCmd_.m_resStatus`. The first line
 * and header lines come from `GetLine`, which joins partial lines in `strLine_`, drops carriage
 * returns and decodes the line. `takeHeaderLine` enforces the header budget. Body bytes go through
 * `AddToBody`, or through `takeBody` when a writer or damage means they are only counted. Each
 * finished command is swapped into `handedOn_`, handed to the sink and then returned to `spares_`.
 * `reset` bumps `generation_`, so a parse that called a resetting sink stops.
 */
#include "core/CommandStreamCutter.h"

#include <algorithm>
#include <cstring>

#include "platform/Logger.h"
#include "platform/Text.h"

namespace core {

namespace {

// What a line holds besides plain ASCII, found in one pass eight bytes at a time.
struct LineScan {
  bool carriageReturn = false;
  bool nonAscii = false;
};

// XOR turns each byte equal to the searched one into zero. The subtract-and-mask expression is
// then nonzero exactly when some byte of the word is zero.
inline bool hasByte(std::uint64_t w, std::uint64_t repeated) {
  std::uint64_t x = w ^ repeated;
  return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// `memcpy` reads eight bytes with no alignment demand. Any high bit in the word marks a non-ASCII
// byte. The tail shorter than eight bytes is checked one byte at a time.
LineScan scanLine(std::string_view s) {
  LineScan scan;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ULL) scan.nonAscii = true;
    if (hasByte(w, 0x0D0D0D0D0D0D0D0DULL)) scan.carriageReturn = true;
  }
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) scan.nonAscii = true;
    else if (c == '\r') scan.carriageReturn = true;
  }
  return scan;
}

}  // namespace

// Per-command state only. The partial line and the generation survive.
void CommandStreamCutter::forgetCommandState() {
  bodyWriter_ = nullptr;
  headerBytes_ = 0;
}

void CommandStreamCutter::reset() {
  // The partial command's storage goes back to the spares for reuse.
  spares_.take(recvCmd_);
  strLine_.clear();
  skippingLine_ = false;
  forgetCommandState();
  ++generation_;
}

CommandStreamCutter::LineResult CommandStreamCutter::GetLine(std::string_view chunk, AMCount& cursor,
                                                             std::string_view& line) {
  // `cursor.m_nSize` is the read offset into the chunk.
  const char* begin = chunk.data() + cursor.m_nSize;
  std::size_t left = chunk.size() - cursor.m_nSize;
  const void* lf = std::memchr(begin, '\n', left);
  if (!lf) {
    cursor.m_nSize = chunk.size();
    if (skippingLine_) return LineResult::None;
    // For example, with a 100-byte limit, 90 held bytes plus 20 more with no line feed give 110,
    // so the line is dropped until its line feed.
    if (strLine_.size() + left > limits_.line) {
      // Already over the limit: nothing of it is kept from here to its line feed.
      skippingLine_ = true;
      strLine_.clear();
      return LineResult::None;
    }
    strLine_.append(begin, left);
    return LineResult::None;
  }
  std::size_t len = static_cast<const char*>(lf) - begin;
  cursor.m_nSize += len + 1;
  // The `Skipped` result is returned once, at the line feed of the overlong line.
  if (skippingLine_ || strLine_.size() + len > limits_.line) {
    skippingLine_ = false;
    strLine_.clear();
    return LineResult::Skipped;
  }
  std::string_view raw(begin, len);
  // The joined line stays in `strLine_`. The caller clears it once the line has been used.
  if (!strLine_.empty()) {
    strLine_.append(raw);
    raw = strLine_;
  }
  LineScan scan = scanLine(raw);
  if (scan.carriageReturn) {
    scratch_.clear();
    for (char c : raw)
      if (c != '\r') scratch_ += c;
    raw = scratch_;
  }
  if (!scan.nonAscii) {
    // ASCII reads the same in both codecs.
  } else if (codec_ == LineCodec::Gb18030) {
    scratch_ = platform::gb18030ToUtf8(raw);
    raw = scratch_;
  } else if (platform::checkUtf8(raw) != platform::Utf8Status::Valid) {
    scratch_ = platform::sanitizeUtf8(raw);
    raw = scratch_;
  }
  // `line` may view `strLine_`, `scratch_` or the chunk, so it is valid only until the next
  // `GetLine` or clear.
  line = raw;
  return LineResult::Line;
}

void CommandStreamCutter::takeHeaderLine(KvxCommand& cmd, std::string_view line) {
  // Counts decoded line bytes, without line feeds or carriage returns.
  headerBytes_ += line.size();
  if (headerBytes_ > limits_.headerBlock) {
    if (!cmd.isDamaged())
      LOG_WARN(name_ << " connection: \"" << cmd.cmdName << "\" has over " << limits_.headerBlock
                     << " bytes of header lines; skipping the command");
    cmd.markDamaged();
    // Only the body's length is still needed, to find the command's end.
    constexpr std::string_view kLength = "content-length:";
    if (line.size() < kLength.size()) return;
    // A case-insensitive prefix match, so for example "Content-Length: 12" still gives the body
    // length of a damaged command.
    for (std::size_t i = 0; i < kLength.size(); ++i) {
      char c = line[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kLength[i]) return;
    }
  }
  cmd.ProcessLine(line, &spares_);
}

bool CommandStreamCutter::takeBody(KvxCommand& cmd, std::string_view chunk, AMCount& cursor) {
  // The usual path: an undamaged body is stored in the command.
  if (!bodyWriter_ && !cmd.isDamaged()) return cmd.AddToBody(chunk, cursor);
  std::int64_t missing = std::max<std::int64_t>(cmd.m_nBodySize - cmd.m_nRecvSize, 0);
  std::size_t available = cursor.m_nSize < chunk.size() ? chunk.size() - cursor.m_nSize : 0;
  // For example, with a 100-byte body of which 30 were received and 50 bytes left in the chunk,
  // this takes 50, and the next chunk supplies the missing 20.
  std::size_t take = static_cast<std::uint64_t>(missing) <= available ? static_cast<std::size_t>(missing) : available;
  // A damaged body with no writer is counted but discarded.
  if (bodyWriter_ && take > 0) bodyWriter_(chunk.substr(cursor.m_nSize, take));
  cursor.m_nSize += take;
  cmd.m_nRecvSize += static_cast<std::int64_t>(take);
  return cmd.m_nRecvSize >= cmd.m_nBodySize;
}

void CommandStreamCutter::parseDataStream(std::string_view chunk, const Sink& sink) {
  // Compared after each sink call to detect a `reset` made from inside it.
  const std::uint64_t generation = generation_;
  AMCount cursor;
  KvxCommand& cmd = recvCmd_;
  while (cursor.m_nSize < chunk.size()) {
    if (cmd.m_resStatus == ResStatusFirstLine || cmd.m_resStatus == ResStatusHeaders) {
      std::string_view line;
      while (cursor.m_nSize < chunk.size()) {
        LineResult got = GetLine(chunk, cursor, line);
        // The chunk is used up, so the outer loop ends as well.
        if (got == LineResult::None) break;
        if (got == LineResult::Skipped) {
          LOG_WARN(name_ << " connection: a line longer than " << limits_.line
                         << " bytes; skipping the command it belongs to");
          cmd.markDamaged();
          // A lost first line still opens a command: what follows is its header block.
          if (cmd.m_resStatus == ResStatusFirstLine) cmd.m_resStatus = ResStatusHeaders;
          continue;
        }
        if (line.empty()) {
          strLine_.clear();
          if (cmd.m_resStatus == ResStatusFirstLine) continue;  // a stray empty line between commands
          cmd.m_resStatus = ResStatusBody;
          break;
        }
        // `GetLine` left the joined bytes in `strLine_`, so they are cleared only after the line
        // has been taken.
        takeHeaderLine(cmd, line);
        strLine_.clear();
      }
      if (cmd.m_resStatus == ResStatusBody) {
        bool hasBody = cmd.BodySend();
        if (cmd.hasLengthError()) {
          LOG_ERROR(name_ << " connection: \"" << cmd.cmdName << "\" announces content-length \""
                          << cmd.GetProp("content-length").value_or("") << "\"; command dropped");
          // The bad command is dropped, and the rest of the chunk is read as the next command.
          spares_.take(cmd);
          forgetCommandState();
          continue;
        }
        // The router is asked only for undamaged commands that have a body.
        if (hasBody && !cmd.isDamaged() && bodyRouter_) bodyWriter_ = bodyRouter_(cmd);
        // The size cap applies only to a body that is kept in the command.
        if (hasBody && !bodyWriter_ && cmd.m_nBodySize > limits_.body) {
          LOG_WARN(name_ << " connection: \"" << cmd.cmdName << "\" has a body of " << cmd.m_nBodySize
                         << " bytes, over " << limits_.body << "; skipping it");
          cmd.markDamaged();
        }
        // Completes at once when there is no body, or when all of the body was in this chunk.
        if (!hasBody || takeBody(cmd, chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
      }
    } else if (cmd.m_resStatus == ResStatusBody) {
      if (takeBody(cmd, chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
    }
    if (cmd.m_resStatus == ResStatusComplete) {
      forgetCommandState();
      if (cmd.isDamaged()) {
        LOG_WARN(name_ << " connection: \"" << cmd.cmdName << "\" dropped");
        // A damaged command is not handed on; its storage is recycled.
        spares_.take(cmd);
        continue;
      }
      // Handed on apart from the command being read: a sink that resets the
      // cutter (its connection closed) leaves the command it holds intact.
      std::swap(handedOn_, cmd);
      sink(handedOn_);
      spares_.take(handedOn_);
      // The sink called `reset`, so the rest of the chunk belongs to a closed connection and is
      // dropped.
      if (generation_ != generation) return;
    }
  }
}

}  // namespace core
