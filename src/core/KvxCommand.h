#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KvxBaseFun.h"

namespace core {

// States of the stream reader (messaging and document connections).
enum ResStatus : std::int32_t {
  ResStatusFirstLine = 0,
  ResStatusHeaders = 1,
  ResStatusBody = 2,
  ResStatusComplete = 4,
};

// States of the file-form reader; 11, 22 and 33 are the first three while
// waiting for bytes. `LoadStateError` marks a command dropped for a bad
// "content-length".
enum LoadState : std::int32_t {
  LoadStateError = -1,
  LoadStateFirstLine = 1,
  LoadStateHeaders = 2,
  LoadStateBody = 3,
  LoadStateComplete = 4,
  LoadStateFirstLineWait = 11,
  LoadStateHeadersWait = 22,
  LoadStateBodyWait = 33,
};

// Bounds on what the readers keep of one received command, so that a peer
// cannot make them hold memory without end. A longer line or header block,
// or a body over its cap, is skipped up to the end of its command, which is
// then dropped (and logged); reading goes on with the next command.
struct ReadLimits {
  std::size_t line = 1u << 20;           // one line, without its line feed
  std::size_t headerBlock = 4u << 20;    // every line of one command
  std::int64_t body = 64LL * 1024 * 1024;  // a body held in memory
};

// The read cursor into one received chunk, shared by the stream cutter and
// `AddToBody`, so both advance the same position.
struct AMCount {
  std::size_t m_nSize = 0;
};

// One protocol command, built to be sent or received from a server.
//
// Parameter numbering differs by origin: a RECEIVED command holds its verb as
// parameter 0 (handlers read parameter 1 as the first one after the verb); a
// BUILT command keeps the verb only in `cmdName`, so its parameter 0 is the
// first one written after the verb. `isReceived` tells which, and `GetArg`
// reads "the n-th parameter after the verb" the same way for both.
class KvxCommand {
 public:
  // Bodies above this size are not held in memory by default.
  static constexpr std::int64_t kMaxBodySize = ReadLimits{}.body;

  std::string cmdName;
  std::optional<std::string> cmdID;          // nothing sets it: commands go out with "CmdID:1"
  std::vector<std::string> arrayParam;
  std::map<std::string, std::string> dicProperty;
  std::string content;                       // the body's bytes
  bool isFileCMD = false;
  bool isReceived = false;                   // set by the readers: the verb is parameter 0

  std::int32_t m_resStatus = ResStatusFirstLine;
  std::int32_t loadState = LoadStateFirstLine;
  std::int64_t m_nBodySize = 0;
  std::int64_t m_nRecvSize = 0;

  KvxCommand() = default;
  explicit KvxCommand(std::string verb) : cmdName(std::move(verb)) {}

  // --- writing ---
  // The text form. `isFile` true writes parameters and values unescaped.
  // Stores `isFile` in `isFileCMD`.
  std::string commandUTF8Encoding(bool isFile, PercentEscaping percent);
  // The same text without touching the command.
  std::string textForm(bool isFile, PercentEscaping percent) const;
  // The text form (with the present `isFileCMD`) behind its length as 4 bytes, big-endian.
  std::string commandUTF8Encoding4File(PercentEscaping percent = PercentEscaping::Doubled) const;

  // Storage kept from commands already handed on, so that reading the next
  // one allocates little: their parameter strings and property nodes.
  struct Spares {
    std::vector<std::string> strings;
    std::vector<std::map<std::string, std::string>::node_type> nodes;
    // Moves the command's storage here and makes it a fresh command again.
    void take(KvxCommand& used);
  };

  // --- stream reader (the cutter removes line feeds and carriage returns) ---
  void ProcessLine(std::string_view line, Spares* spares = nullptr);
  // Whether a body is announced; sets `m_nBodySize`. A "content-length" that
  // is negative or no number announces none and sets `hasLengthError`: the
  // connection must drop this command (its body's end is unknown). Whether
  // the length fits in memory is the reader's call (`ReadLimits`).
  bool BodySend();
  bool hasLengthError() const { return lengthError_; }
  // A reader found the command over one of its limits: it is read to its end
  // and then dropped, never handed on.
  void markDamaged() { damaged_ = true; }
  bool isDamaged() const { return damaged_; }
  // Takes body bytes from the chunk at the cursor; true when the body is complete.
  bool AddToBody(std::string_view chunk, AMCount& cursor);
  static std::string URLDecode(std::string_view text) { return KvxBaseFun::replaceURLCode(text); }

  // --- file-form reader: consumes bytes from the front of `buffer` ---
  // Returns where the next call should start looking for a line feed. A
  // command over `limits` ends as `isDamaged`, read to its end but unusable.
  std::size_t loadFromDataForFile(std::string& buffer, std::size_t location, const ReadLimits& limits = {});
  bool loadDataIsOK() const { return loadState == LoadStateComplete; }
  bool loadDataWait() const { return loadState > 10; }
  // A bad "content-length" ended the command; the buffer was discarded.
  bool loadDataFailed() const { return loadState == LoadStateError; }

  // --- building and inspecting ---
  void SetMethod(const std::string& verb);
  const std::string& GetMethod() const { return cmdName; }
  void SetParam(std::string_view text);
  void AppendSParam(const std::optional<std::string>& text);
  void AppendNParam(std::int64_t value);
  std::optional<std::string> GetParam(std::int64_t index) const;
  std::int64_t GetParamInt(std::int64_t index) const;
  std::size_t GetParamCount() const { return arrayParam.size(); }
  // The n-th parameter after the verb, n counted from 1, for built and received commands alike.
  std::optional<std::string> GetArg(std::int64_t n) const { return GetParam(n - 1 + (isReceived ? 1 : 0)); }
  bool RemoveParam(std::int64_t index);
  void RemoveAllParam() { arrayParam.clear(); }

  void SetProp(const std::string& name, const std::optional<std::string>& value);
  void SetProp(const std::string& name, std::int64_t value);
  std::optional<std::string> GetProp(const std::string& name) const;
  std::int64_t GetPropInt(const std::string& name) const;
  std::size_t GetPropCount() const { return dicProperty.size(); }
  std::optional<std::string> GetPropName(std::size_t n) const;
  std::optional<std::string> GetPropData(std::size_t n) const;

  std::string toString() const;

  // "content-length" as the readers accept it: nothing when the text is no
  // plain non-negative number within 64 bits.
  static std::optional<std::int64_t> parseContentLength(std::string_view text);

 private:
  void processFirstLine(std::string_view line, Spares* spares);
  void appendDecodedParam(std::string_view piece, Spares* spares);
  void storeReceivedProp(std::string_view name, std::string_view rawValue, Spares* spares);
  std::size_t loadParamDataForFile(std::string& buffer, std::size_t location, const ReadLimits& limits);
  std::size_t loadPropData(std::string& buffer, std::size_t location, const ReadLimits& limits);
  std::size_t loadContentData(std::string& buffer, std::size_t location);
  std::size_t skipLongLine(std::string& buffer);
  void startSkippingLine(std::string& buffer, std::size_t limit, const char* which);
  bool takeFileHeaderLine(std::string_view raw, const ReadLimits& limits);

  bool lengthError_ = false;
  bool damaged_ = false;
  // File form: inside a line over the limit, whose bytes are thrown away up
  // to its line feed; and the header bytes read so far.
  bool skippingLine_ = false;
  std::size_t headerBytes_ = 0;
};

}  // namespace core
