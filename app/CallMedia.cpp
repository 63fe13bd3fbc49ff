#include "app/CallMedia.h"

#include <charconv>
#include <cstdlib>

namespace app {

CallMedia::CallMedia(platform::RunLoop& loop, platform::gst::DesktopDevices& devices)
    : test_(testSourcesFrom(std::getenv("KVX_CALL_TEST_SOURCES"))),
      devices_(devices),
      engine_(loop, [this] {
        // The devices as they are now: read at each call, never probed here.
        return test_ ? *test_ : platform::gst::GstCallSources::fromDevices(devices_.current());
      }) {}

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
