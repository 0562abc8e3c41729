#pragma once
// PNG files for screenshots and the golden images of the tests: 8-bit RGBA rows, top row first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a

  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Writes the image; returns why not, or an empty text.
std::string WritePng(const std::string& path, const RgbaImage& image);
// Reads any PNG as 8-bit RGBA; nothing (and `error` set) when it cannot.
std::optional<RgbaImage> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine
