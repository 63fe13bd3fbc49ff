#include "core/CommandStreamCutter.h"

#include <cstring>

#include "platform/Logger.h"
#include "platform/Text.h"

namespace core {

void CommandStreamCutter::reset() {
  recvCmd_.reset();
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
  if (std::memchr(raw.data(), '\r', raw.size())) {
    scratch_.clear();
    for (char c : raw)
      if (c != '\r') scratch_ += c;
    raw = scratch_;
  }
  if (platform::checkUtf8(raw) != platform::Utf8Status::Valid) {
    scratch_ = platform::sanitizeUtf8(raw);
    raw = scratch_;
  }
  line = raw;
  return true;
}

void CommandStreamCutter::parseDataStream(std::string_view chunk, const Sink& sink) {
  const std::uint64_t generation = generation_;
  AMCount cursor;
  while (cursor.m_nSize < chunk.size()) {
    if (!recvCmd_) recvCmd_.emplace();
    KvxCommand& cmd = *recvCmd_;
    if (cmd.m_resStatus == ResStatusFirstLine || cmd.m_resStatus == ResStatusHeaders) {
      std::string_view line;
      while (cursor.m_nSize < chunk.size() && GetLine(chunk, cursor, line)) {
        if (line.empty()) {
          if (cmd.m_resStatus == ResStatusFirstLine) {
            strLine_.clear();  // a stray empty line between commands
            continue;
          }
          cmd.m_resStatus = ResStatusBody;
          strLine_.clear();
          break;
        }
        cmd.ProcessLine(line);
        strLine_.clear();
      }
      if (cmd.m_resStatus == ResStatusBody) {
        bool hasBody = cmd.BodySend();
        if (cmd.hasLengthError()) {
          LOG_ERROR(name_ << " connection: \"" << cmd.cmdName << "\" announces content-length \""
                          << cmd.GetProp("content-length").value_or("") << "\"; command dropped");
          recvCmd_.reset();
          continue;
        }
        if (!hasBody || cmd.AddToBody(chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
      }
    } else if (cmd.m_resStatus == ResStatusBody) {
      if (cmd.AddToBody(chunk, cursor)) cmd.m_resStatus = ResStatusComplete;
    }
    if (recvCmd_->m_resStatus == ResStatusComplete) {
      KvxCommand done = std::move(*recvCmd_);
      recvCmd_.reset();
      sink(std::move(done));
      if (generation_ != generation) return;
    }
  }
}

}  // namespace core
