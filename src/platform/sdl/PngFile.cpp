/*
 * Writes and reads 8-bit RGBA images with libpng's simplified interface. WritePng encodes into
 * memory and leaves the file itself to AtomicWriteFile, while ReadPng has libpng convert what the
 * file holds to RGBA.
 */
#include "platform/sdl/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "platform/core/Files.h"

namespace engine {

std::string WritePng(const std::string& path, const RgbaImage& image) {
  // libpng gets only a pointer and reads width * height * 4 bytes from it, so the buffer must
  // match exactly: 2 by 3 pixels need 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return "the image is empty";
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // Made in memory, then written beside the target and renamed over it (a temporary of a name
  // nobody else can have taken, never through a link), so a reader never sees half a file.
  png_alloc_size_t size = 0;
  // With a null buffer this call only works out the size; the second call fills a buffer of that
  // size.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    std::string error = png.message;
    png_image_free(&png);
    return error.empty() ? "the PNG could not be made" : error;
  }
  std::string bytes(size, '\0');
  if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    std::string error = png.message;
    png_image_free(&png);
    return error.empty() ? "the PNG could not be made" : error;
  }
  bytes.resize(size);
  std::string error;
  if (!AtomicWriteFile(path, bytes, &error)) return error;
  return {};
}

std::optional<RgbaImage> ReadPng(const std::string& path, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    if (error != nullptr) *error = png.message;
    return std::nullopt;
  }
  // Set after the header is read, because beginning the read fills in the file's own format.
  // PNG_IMAGE_SIZE and the finishing call both go by this one.
  png.format = PNG_FORMAT_RGBA;
  RgbaImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    if (error != nullptr) *error = png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

}  // namespace engine
