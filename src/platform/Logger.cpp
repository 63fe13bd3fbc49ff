/*
 * Holds one sink and a threshold, both guarded by a mutex. A record goes to the sink when its
 * level number is at most the threshold. log copies the sink under the lock and calls it outside,
 * so setSink may replace the sink while a copy runs, and a sink that logs does not deadlock on the
 * mutex.
 */
#include "platform/Logger.h"

#include <cstdio>
#include <cstring>

namespace platform {

Logger& Logger::shared() {
  static Logger logger;
  return logger;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Verbose: return "verbose";
  }
  return "?";
}

void Logger::setSink(LogLevel threshold, Sink sink) {
  std::lock_guard lock(mutex_);
  threshold_ = threshold;
  sink_ = std::move(sink);
}

void Logger::installStderr(LogLevel threshold) {
  setSink(threshold, [](const LogRecord& r) {
    // Prints only the part of the path after the last "/", or the whole path when it has none.
    const char* base = std::strrchr(r.file, '/');
    std::fprintf(stderr, "[%s] %s:%d %s: %s\n", levelName(r.level), base ? base + 1 : r.file, r.line, r.function,
                 r.message.c_str());
  });
}

bool Logger::enabled(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return sink_ && level <= threshold_;
}

void Logger::log(LogLevel level, const char* file, const char* function, int line, std::string message) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    // With no sink set, every record is dropped whatever its level.
    if (!sink_ || level > threshold_) return;
    sink = sink_;
  }
  sink(LogRecord{level, file, function, line, std::move(message)});
}

}  // namespace platform
