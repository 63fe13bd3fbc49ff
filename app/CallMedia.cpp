#include "app/CallMedia.h"

#include <charconv>
#include <cstdlib>

namespace app {

namespace {

platform::gst::GstCallSources chosenSources() {
  if (auto test = CallMedia::testSourcesFrom(std::getenv("KVX_CALL_TEST_SOURCES"))) return *test;
  return platform::gst::GstCallSources::desktop();
}

}  // namespace

CallMedia::CallMedia(platform::RunLoop& loop) : engine_(loop, chosenSources()) {}

std::optional<platform::gst::GstCallSources> CallMedia::testSourcesFrom(const char* setting) {
  if (!setting || !*setting) return std::nullopt;
  const std::string text(setting);
  const std::size_t colon = text.find(':');
  const std::string pattern = text.substr(0, colon);
  int tone = 440;
  if (colon != std::string::npos) {
    const std::string hz = text.substr(colon + 1);
    int parsed = 0;
    auto [end, error] = std::from_chars(hz.data(), hz.data() + hz.size(), parsed);
    if (error == std::errc() && end == hz.data() + hz.size() && parsed > 0) tone = parsed;
  }
  // The pattern goes into a pipeline description: only a plain name is taken.
  const bool plain = !pattern.empty() && pattern.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
                                             std::string::npos;
  return platform::gst::GstCallSources::testSources(plain ? pattern : "smpte", tone);
}

}  // namespace app
