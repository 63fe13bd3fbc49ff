#include "core/CommandStreamCutter.h"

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

inline bool hasByte(std::uint64_t w, std::uint64_t repeated) {
  std::uint64_t x = w ^ repeated;
  return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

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

void CommandStreamCutter::reset() {
  spares_.take(recvCmd_);
  strLine_.clear();
  ++generation_;
}

bool CommandStreamCutter::GetLine(std::string_view chunk, AMCount& cursor, std::string_view& line) {
  const char* begin = chunk.data() + cursor.m_nSize;
  std::size_t left = chunk.size() - cursor.m_nSize;
  const void* lf = std::memchr(begin, '\n', left);
  if (!lf) {
    strLine_.append(begin, left);
    cursor.m_nSize = chunk.size();
    return false;
  }
  std::size_t len = static_cast<const char*>(lf) - begin;
  cursor.m_nSize += len + 1;
  std::string_view raw(begin, len);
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
  line = raw;
  return true;
}

void CommandStreamCutter::parseDataStream(std::string_view chunk, const Sink& sink) {
  const std::uint64_t generation = generation_;
  AMCount cursor;
  KvxCommand& cmd = recvCmd_;
  while (cursor.m_nSize < chunk.size()) {
    if (cmd.m_resStatus == ResStatusFirstLine || cmd.m_resStatus == ResStatusHeaders) {
      std::string_view line;
      while (cursor.m_nSize < chunk.size() && GetLine(chunk, cursor, line)) {
        if (line.empty()) {
          strLine_.clear();
          if (cmd.m_resStatus == ResStatusFirstLine) continue;  // a stray empty line between commands
          cmd.m_resStatus = ResStatusBody;
          break;
        }
        cmd.ProcessLine(line, &spares_);
        strLine_.clear();
      }
      if (cmd.m_resStatus == ResStatusBody) {
        bool hasBody = cmd.BodySend();
        if (cmd.hasLengthError()) {
          LOG_ERROR(name_ << " connection: \"" << cmd.cmdName << "\" announces content-length \""
                          << cmd.GetProp("content-length").value_or("") << "\"; command dropped");
          spares_.take(cmd);
          continue;
        }
        if (!hasBody || cmd.AddToBody(chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
      }
    } else if (cmd.m_resStatus == ResStatusBody) {
      if (cmd.AddToBody(chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
    }
    if (cmd.m_resStatus == ResStatusComplete) {
      sink(cmd);
      if (generation_ != generation) return;
      spares_.take(cmd);
    }
  }
}

}  // namespace core
