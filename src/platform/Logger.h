/*
 * Declares the leveled logger, its record type and the LOG_ macros, which build a message only
 * when its level would reach the sink.
 */
#pragma once
#include <functional>
#include <mutex>
#include <sstream>
#include <string>

namespace platform {

// A lower number is more severe. The default threshold Warning lets Error and Warning through and
// drops Info and Verbose.
enum class LogLevel { Error = 0, Warning = 1, Info = 2, Verbose = 3 };

struct LogRecord {
  LogLevel level;
  const char* file;
  const char* function;
  int line;
  std::string message;
};

// A leveled logger. Destinations get every record at or above their level.
class Logger {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  static Logger& shared();

  void setSink(LogLevel threshold, Sink sink);
  void installStderr(LogLevel threshold = LogLevel::Warning);
  void log(LogLevel level, const char* file, const char* function, int line, std::string message);
  bool enabled(LogLevel level) const;

 private:
  mutable std::mutex mutex_;
  LogLevel threshold_ = LogLevel::Warning;
  // Empty until setSink or installStderr, so nothing is logged before then.
  Sink sink_;
};

const char* levelName(LogLevel level);

}  // namespace platform

// The stream expression is evaluated only when enabled() is true, so a message that is switched
// off costs no formatting. log checks the level again, in case the sink changed between the two
// calls. The do/while(0) makes the macro one statement that is safe after an unbraced if. `expr`
// can be a chain of `<<` operands.
#define KVX_LOG(level, expr)                                                                       \
  do {                                                                                             \
    if (::platform::Logger::shared().enabled(level)) {                                             \
      std::ostringstream kvx_log_stream_;                                                          \
      kvx_log_stream_ << expr;                                                                     \
      ::platform::Logger::shared().log(level, __FILE__, __func__, __LINE__, kvx_log_stream_.str()); \
    }                                                                                              \
  } while (0)
#define LOG_ERROR(expr) KVX_LOG(::platform::LogLevel::Error, expr)
#define LOG_WARN(expr) KVX_LOG(::platform::LogLevel::Warning, expr)
#define LOG_INFO(expr) KVX_LOG(::platform::LogLevel::Info, expr)
#define LOG_VERBOSE(expr) KVX_LOG(::platform::LogLevel::Verbose, expr)
