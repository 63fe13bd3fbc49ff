#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One picture of a video: RGBA, 8 bits a channel, rows of `stride` bytes top
// first. Copies share the pixels.
struct VideoFrame {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;

  bool isNull() const { return !pixels || width <= 0 || height <= 0; }
  // The pixel at (x, y) as 0xRRGGBBAA.
  std::uint32_t rgbaAt(int x, int y) const {
    const std::uint8_t* p = pixels->data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
};

}  // namespace platform
