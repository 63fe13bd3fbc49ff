/*
 * Builds, writes and reads protocol commands: a first line of verb and parameters, "name:value"
 * lines, and a body framed by its content-length. textForm writes that text and
 * commandUTF8Encoding4File puts a 4-byte big-endian length before it. Received bytes take one of
 * two readers: a line cutter feeds ProcessLine, then BodySend and AddToBody share an AMCount
 * cursor, with Spares recycling storage between commands; or loadFromDataForFile consumes a buffer
 * step by step under loadState, reading a command over its ReadLimits to its end and marking it
 * damaged.
 */
#include "core/KvxCommand.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Logger.h"
#include "platform/Text.h"

namespace core {

namespace {

// Compared exactly with stored keys; the stream reader and SetProp lowercase names before storing
// them.
constexpr const char* kContentLengthKey = "content-length";

// Splits at every single space; empty pieces are kept.
template <typename Fn>
void forEachPiece(std::string_view text, Fn&& fn) {
  // "a  b" gives "a", "" and "b"; an empty text gives one empty piece.
  std::size_t start = 0;
  for (;;) {
    std::size_t sp = text.find(' ', start);
    if (sp == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, sp - start));
    start = sp + 1;
  }
}

std::string decodeLine(std::string_view bytes) {
  return platform::checkUtf8(bytes) == platform::Utf8Status::Valid ? std::string(bytes)
                                                                   : platform::sanitizeUtf8(bytes);
}

}  // namespace

// ---------------------------------------------------------------- writing

std::string KvxCommand::commandUTF8Encoding(bool isFile, PercentEscaping percent) {
  isFileCMD = isFile;
  return textForm(isFile, percent);
}

std::string KvxCommand::textForm(bool isFile, PercentEscaping percent) const {
  std::string out;
  std::size_t guess = cmdName.size() + 16 + content.size() + 24;
  for (const auto& p : arrayParam) guess += p.size() + 1;
  for (const auto& [k, v] : dicProperty) guess += k.size() + v.size() + 2;
  out.reserve(guess);

  out += cmdName;
  for (const auto& p : arrayParam) {
    out += ' ';
    // Escaping turns a space or line feed inside a parameter into %20 or %0A, so it cannot split
    // it or end the line.
    out += isFile ? p : KvxBaseFun::toURLCode(p, percent);
  }
  out += '\n';
  out += "CmdID:";
  out += cmdID && !cmdID->empty() ? *cmdID : std::string("1");
  out += '\n';
  for (const auto& [name, value] : dicProperty) {
    out += name;
    out += ':';
    out += isFile ? value : KvxBaseFun::toURLCode(value, percent);
    out += '\n';
  }
  // Built with the constructor from "GET" plus one parameter "a b", with no properties or body,
  // the text is "GET a%20b", then "CmdID:1", then an empty line.
  if (!content.empty()) {
    out += "Content-Length:";
    out += std::to_string(content.size());
    out += "\n\n";
    out += content;
  } else {
    out += '\n';
  }
  return out;
}

std::string KvxCommand::commandUTF8Encoding4File(PercentEscaping percent) const {
  std::string text = textForm(isFileCMD, percent);
  // The prefix counts only the text, not its own 4 bytes: a 300-byte text gets the bytes 00 00 01
  // 2C.
  auto n = static_cast<std::uint32_t>(text.size());
  std::string out;
  out.reserve(text.size() + 4);
  out += static_cast<char>((n >> 24) & 0xFF);
  out += static_cast<char>((n >> 16) & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
  out += static_cast<char>(n & 0xFF);
  out += text;
  return out;
}

// ---------------------------------------------------------------- stream reader

void KvxCommand::Spares::take(KvxCommand& used) {
  // Bounded, so one huge command does not keep its storage for ever.
  constexpr std::size_t kMaxKept = 64;
  for (auto& p : used.arrayParam)
    if (strings.size() < kMaxKept) strings.push_back(std::move(p));
  used.arrayParam.clear();
  while (!used.dicProperty.empty() && nodes.size() < kMaxKept) nodes.push_back(used.dicProperty.extract(used.dicProperty.begin()));
  used.dicProperty.clear();
  // Every reader field returns to its default so the object can read another command from its
  // first line.
  used.cmdName.clear();
  used.cmdID.reset();
  if (used.content.capacity() > (1u << 20)) used.content = std::string();
  else used.content.clear();
  used.isFileCMD = false;
  used.isReceived = false;
  used.m_resStatus = ResStatusFirstLine;
  used.loadState = LoadStateFirstLine;
  used.m_nBodySize = 0;
  used.m_nRecvSize = 0;
  used.lengthError_ = false;
  used.damaged_ = false;
  used.skippingLine_ = false;
  used.headerBytes_ = 0;
}

void KvxCommand::appendDecodedParam(std::string_view piece, Spares* spares) {
  if (spares && !spares->strings.empty()) {
    arrayParam.push_back(std::move(spares->strings.back()));
    spares->strings.pop_back();
  } else {
    arrayParam.emplace_back();
  }
  KvxBaseFun::replaceURLCodeInto(piece, arrayParam.back());
}

void KvxCommand::storeReceivedProp(std::string_view name, std::string_view rawValue, Spares* spares) {
  std::map<std::string, std::string>::node_type node;
  if (spares && !spares->nodes.empty()) {
    node = std::move(spares->nodes.back());
    spares->nodes.pop_back();
  } else {
    // A node cannot be made on its own, so a one-entry map is built and its node extracted.
    node = std::map<std::string, std::string>{{std::string(), std::string()}}.extract(std::string());
  }
  std::string& key = node.key();
  key.assign(name.data(), name.size());
  // Lowercased so GetProp and the content-length lookup find the name whatever case the sender
  // used.
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  KvxBaseFun::replaceURLCodeInto(rawValue, node.mapped());
  // On a duplicate name insert fails and hands the node back in result.node.
  auto result = dicProperty.insert(std::move(node));
  if (!result.inserted) {
    // A later line of the same name replaces the earlier value.
    result.position->second.swap(result.node.mapped());
    if (spares) spares->nodes.push_back(std::move(result.node));
  }
}

void KvxCommand::processFirstLine(std::string_view line, Spares* spares) {
  std::size_t sp = line.find(' ');
  // An empty first line leaves the command empty, but ProcessLine still moves on to the headers.
  if (line.empty()) return;  // no verb, no parameters
  std::string_view verb = line.substr(0, sp == std::string_view::npos ? line.size() : sp);
  // The verb is parameter 0 and is never unescaped.
  cmdName.assign(verb.data(), verb.size());
  arrayParam.clear();
  if (spares && !spares->strings.empty()) {
    arrayParam.push_back(std::move(spares->strings.back()));
    spares->strings.pop_back();
    arrayParam.back().assign(verb.data(), verb.size());
  } else {
    arrayParam.emplace_back(verb);
  }
  if (sp == std::string_view::npos) return;
  // "SEND a%20b c" gives the parameters "SEND", "a b" and "c"; two spaces in a row give an empty
  // parameter.
  forEachPiece(line.substr(sp + 1), [this, spares](std::string_view piece) { appendDecodedParam(piece, spares); });
}

void KvxCommand::ProcessLine(std::string_view line, Spares* spares) {
  isReceived = true;
  if (m_resStatus == ResStatusFirstLine) {
    processFirstLine(line, spares);
    m_resStatus = ResStatusHeaders;
  } else if (m_resStatus == ResStatusHeaders) {
    std::size_t colon = line.find(':');
    // Lines without ":" are ignored, the empty line among them: ProcessLine never leaves the
    // header state, so the caller must go on with BodySend.
    if (colon == std::string_view::npos) return;
    // The value is everything after the first colon, not trimmed: "Name: x" keeps " x".
    storeReceivedProp(line.substr(0, colon), line.substr(colon + 1), spares);
  }
}

std::optional<std::int64_t> KvxCommand::parseContentLength(std::string_view text) {
  // For " +12 " the trimmed text gives 12; "12a", "", "-5" and a value past INT64_MAX give
  // nothing.
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  text = text.substr(b, e - b);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (kLimit - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // "-0" is accepted as 0; any other negative number is rejected.
  if (negative && value != 0) return std::nullopt;
  return value;
}

bool KvxCommand::BodySend() {
  // Reset first so a size from an earlier call is not kept when no body is announced.
  m_nBodySize = 0;
  auto it = dicProperty.find(kContentLengthKey);
  if (it == dicProperty.end() || it->second.empty()) return false;
  auto length = parseContentLength(it->second);
  if (!length) {
    lengthError_ = true;
    return false;
  }
  m_nBodySize = *length;
  return true;
}

bool KvxCommand::AddToBody(std::string_view chunk, AMCount& cursor) {
  // For a 10-byte body with 4 received, a 20-byte chunk and the cursor at 15: missing 6, available
  // 5, take 5; the cursor ends at 20 and the call returns false.
  std::int64_t missing = m_nBodySize - m_nRecvSize;
  if (missing < 0) missing = 0;
  std::size_t available = cursor.m_nSize < chunk.size() ? chunk.size() - cursor.m_nSize : 0;
  std::size_t take = static_cast<std::uint64_t>(missing) <= available ? static_cast<std::size_t>(missing) : available;
  if (take > 0) {
    // Reserve for what is announced, but not more than a chunk's worth ahead of the bytes.
    if (content.empty()) content.reserve(static_cast<std::size_t>(std::min<std::int64_t>(m_nBodySize, 1 << 20)));
    content.append(chunk.data() + cursor.m_nSize, take);
  }
  cursor.m_nSize += take;
  m_nRecvSize += static_cast<std::int64_t>(take);
  return m_nRecvSize >= m_nBodySize;
}

// ---------------------------------------------------------------- file-form reader

std::size_t KvxCommand::loadFromDataForFile(std::string& buffer, std::size_t location, const ReadLimits& limits) {
  isReceived = true;
  // The waiting states resume in the same loader as their base state.
  switch (loadState) {
    case LoadStateFirstLine:
    case LoadStateFirstLineWait:
      return loadParamDataForFile(buffer, location, limits);
    case LoadStateHeaders:
    case LoadStateHeadersWait:
      return loadPropData(buffer, location, limits);
    case LoadStateBody:
    case LoadStateBodyWait:
      return loadContentData(buffer, location);
    case LoadStateError:
      // Nothing of this connection's stream can be trusted to line up again.
      buffer.clear();
      return 0;
    default:
      return location;
  }
}

std::size_t KvxCommand::skipLongLine(std::string& buffer) {
  // No line feed: every buffered byte belongs to the long line, so all go and npos means keep
  // skipping.
  std::size_t lf = buffer.find('\n');
  if (lf == std::string::npos) {
    buffer.clear();
    return std::string::npos;
  }
  buffer.erase(0, lf + 1);
  skippingLine_ = false;
  return 0;
}

std::size_t KvxCommand::loadParamDataForFile(std::string& buffer, std::size_t location, const ReadLimits& limits) {
  if (skippingLine_) {
    // Once the long first line has ended, reading goes on with the headers of the now damaged
    // command.
    loadState = skipLongLine(buffer) == 0 ? LoadStateHeaders : LoadStateFirstLineWait;
    return 0;
  }
  // The search starts after the 4-byte length prefix: a length of 10 puts a byte equal to a line
  // feed in the prefix, which must not end the line.
  std::size_t from = location + 4;
  std::size_t lf = buffer.size() > 3 && from < buffer.size() ? buffer.find('\n', from) : std::string::npos;
  if (lf == std::string::npos) {
    // Already longer than any line may be: its bytes go, up to its end.
    if (buffer.size() > 4 && buffer.size() - 4 > limits.line) startSkippingLine(buffer, limits.line, "first");
    loadState = LoadStateFirstLineWait;
    return 0;
  }
  // lf - 4 is the line's length without the prefix; a long line already whole in the buffer is
  // dropped at once.
  if (lf - 4 > limits.line) {
    LOG_WARN("file-form command: first line longer than " << limits.line << " bytes; skipping the command");
    damaged_ = true;
    buffer.erase(0, lf + 1);
    loadState = LoadStateHeaders;
    return 0;
  }
  headerBytes_ += lf - 4;
  // The 4-byte length prefix is not needed: lines and the body length frame the command.
  std::string line = decodeLine(std::string_view(buffer).substr(4, lf - 4));
  // Parameters are kept raw, not unescaped, with the verb as parameter 0; cmdName is not set by
  // this reader.
  forEachPiece(line, [this](std::string_view piece) { arrayParam.emplace_back(piece); });
  buffer.erase(0, lf + 1);
  loadState = LoadStateHeaders;
  return 0;
}

bool KvxCommand::takeFileHeaderLine(std::string_view raw, const ReadLimits& limits) {
  headerBytes_ += raw.size();
  bool overBlock = headerBytes_ > limits.headerBlock;
  // Past either limit the command is damaged, yet a "content-length:" line within the line limit
  // is still stored; any other line is dropped with false.
  if (raw.size() > limits.line || overBlock) {
    if (!damaged_)
      LOG_WARN("file-form command \"" << (arrayParam.empty() ? std::string() : arrayParam[0])
                                      << "\": header over " << (overBlock ? limits.headerBlock : limits.line)
                                      << " bytes; skipping the command");
    damaged_ = true;
    // Only the body's length is still needed, to find the command's end.
    if (raw.size() > limits.line || raw.substr(0, std::strlen(kContentLengthKey) + 1) != "content-length:")
      return false;
  }
  std::string line = decodeLine(raw);
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  // Names are stored as received, neither lowercased nor unescaped; a later line of the same name
  // overwrites the value.
  dicProperty[line.substr(0, colon)] = line.substr(colon + 1);
  return true;
}

void KvxCommand::startSkippingLine(std::string& buffer, std::size_t limit, const char* which) {
  LOG_WARN("file-form command: " << which << " line longer than " << limit << " bytes; skipping the command");
  damaged_ = true;
  skippingLine_ = true;
  // The buffered bytes are all the long line's start; skippingLine_ makes later calls drop bytes
  // up to its line feed.
  buffer.clear();
}

std::size_t KvxCommand::loadPropData(std::string& buffer, std::size_t location, const ReadLimits& limits) {
  isFileCMD = true;
  if (skippingLine_) {
    if (skipLongLine(buffer) != 0) {
      loadState = LoadStateHeadersWait;
      return 0;
    }
    location = 0;
  }
  std::size_t pos = 0;
  // location is the size of the partial line the last call left, known to hold no line feed, so
  // only newer bytes are searched; lines are still cut from 0.
  if (location <= buffer.size() && buffer.find('\n', location) != std::string::npos) {
    for (;;) {
      std::size_t lf = buffer.find('\n', pos);
      if (lf == std::string::npos) break;
      std::string_view raw = std::string_view(buffer).substr(pos, lf - pos);
      pos = lf + 1;
      // An empty line ends the headers: the command is complete unless a content-length announces
      // a body.
      if (raw.empty()) {
        auto it = dicProperty.find(kContentLengthKey);
        loadState = LoadStateComplete;
        if (it != dicProperty.end() && !it->second.empty()) {
          auto length = parseContentLength(it->second);
          // With the length unreadable the command's end is unknown, so the whole buffer is
          // dropped and the reader stays in LoadStateError.
          if (!length) {
            LOG_ERROR("file-form command \"" << (arrayParam.empty() ? std::string() : arrayParam[0])
                                             << "\" announces a bad content-length; dropping the stream");
            loadState = LoadStateError;
            buffer.clear();
            return 0;
          }
          if (*length != 0) {
            m_nBodySize = *length;
            loadState = LoadStateBody;
            // An oversized body is still read through to find the command's end, but
            // loadContentData does not keep it because the command is damaged.
            if (*length > limits.body) {
              LOG_WARN("file-form command \"" << (arrayParam.empty() ? std::string() : arrayParam[0])
                                              << "\": body of " << *length << " bytes over " << limits.body
                                              << "; skipping it");
              damaged_ = true;
            }
          }
        }
        // Only this command's lines go; its body, or the next command, stays in the buffer for the
        // next call.
        buffer.erase(0, pos);
        return 0;
      }
      takeFileHeaderLine(raw, limits);
    }
    buffer.erase(0, pos);
  }
  // What is left is the start of one line.
  if (buffer.size() > limits.line) {
    // Past the line limit the unfinished line is skipped like a long first line.
    startSkippingLine(buffer, limits.line, "header");
    loadState = LoadStateHeadersWait;
    return 0;
  }
  loadState = LoadStateHeaders;
  // The next call then searches only after these bytes; "abc" without a line feed returns 3.
  return buffer.size();
}

std::size_t KvxCommand::loadContentData(std::string& buffer, std::size_t location) {
  std::int64_t missing = m_nBodySize - m_nRecvSize;
  if (missing <= 0) return location;
  std::size_t available = location < buffer.size() ? buffer.size() - location : 0;
  std::size_t take = available < static_cast<std::uint64_t>(missing) ? available : static_cast<std::size_t>(missing);
  // A body over the limit is counted, never kept.
  if (!damaged_) content.append(buffer, location, take);
  m_nRecvSize += static_cast<std::int64_t>(take);
  // The buffer held less than the rest of the body: all of it is taken, the state stays at the
  // body and later bytes continue it.
  if (take < static_cast<std::uint64_t>(missing)) {
    buffer.clear();
    return 0;
  }
  // For a 10-byte body with nothing received and 15 bytes at location 0: 10 are taken and erased,
  // and the 5 left start the next command.
  buffer.erase(0, location + take);
  loadState = LoadStateComplete;
  return 0;
}

// ---------------------------------------------------------------- building and inspecting

void KvxCommand::SetMethod(const std::string& verb) {
  cmdName = verb;
  // The verb is also added to arrayParam, so it is parameter 0.
  arrayParam.push_back(verb);
}

void KvxCommand::SetParam(std::string_view text) {
  forEachPiece(text, [this](std::string_view piece) { arrayParam.push_back(URLDecode(piece)); });
}

void KvxCommand::AppendSParam(const std::optional<std::string>& text) {
  if (text) arrayParam.push_back(*text);
}

void KvxCommand::AppendNParam(std::int64_t value) { arrayParam.push_back(std::to_string(value)); }

std::optional<std::string> KvxCommand::GetParam(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= arrayParam.size()) return std::nullopt;
  return arrayParam[static_cast<std::size_t>(index)];
}

std::int64_t KvxCommand::GetParamInt(std::int64_t index) const {
  auto p = GetParam(index);
  return p ? KvxBaseFun::integerValue(*p) : 0;
}

bool KvxCommand::RemoveParam(std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= arrayParam.size()) return false;
  arrayParam.erase(arrayParam.begin() + index);
  return true;
}

void KvxCommand::SetProp(const std::string& name, const std::optional<std::string>& value) {
  if (!value) return;
  // Names are stored lowercase; an absent value leaves any earlier value in place.
  dicProperty[platform::toLowerAscii(name)] = *value;
}

void KvxCommand::SetProp(const std::string& name, std::int64_t value) {
  dicProperty[platform::toLowerAscii(name)] = std::to_string(value);
}

std::optional<std::string> KvxCommand::GetProp(const std::string& name) const {
  bool lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  auto it = dicProperty.find(lower ? name : platform::toLowerAscii(name));
  if (it == dicProperty.end()) return std::nullopt;
  return it->second;
}

std::int64_t KvxCommand::GetPropInt(const std::string& name) const {
  auto v = GetProp(name);
  return v ? KvxBaseFun::integerValue(*v) : 0;
}

std::optional<std::string> KvxCommand::GetPropName(std::size_t n) const {
  if (n >= dicProperty.size()) return std::nullopt;
  return std::next(dicProperty.begin(), static_cast<std::ptrdiff_t>(n))->first;
}

std::optional<std::string> KvxCommand::GetPropData(std::size_t n) const {
  if (n >= dicProperty.size()) return std::nullopt;
  return std::next(dicProperty.begin(), static_cast<std::ptrdiff_t>(n))->second;
}

std::string KvxCommand::toString() const {
  // Unlike textForm, this writes no CmdID line, closing empty line or body; property values are
  // unescaped with replaceURLCode.
  std::string out = cmdName;
  for (const auto& p : arrayParam) {
    out += ' ';
    out += KvxBaseFun::toURLCode(p, PercentEscaping::Doubled);
  }
  out += '\n';
  for (const auto& [name, value] : dicProperty) {
    out += name;
    out += ':';
    out += KvxBaseFun::replaceURLCode(value);
    out += '\n';
  }
  return out;
}

}  // namespace core
