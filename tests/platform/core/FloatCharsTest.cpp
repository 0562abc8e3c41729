// The C-library fallback of the number text helper (what the browser build uses) must give the
// same texts and the same parse results as the standard library's to_chars / from_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/core/FloatChars.h"

namespace engine {
namespace {

namespace fallback = float_chars_fallback;

template <typename T>
std::string StdText(T value, bool scientific) {
  char buffer[64];
  const auto result = scientific ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                                 : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename T>
void ExpectSameTexts(T value) {
  EXPECT_EQ(fallback::ShortestChars(value, FloatFormat::General), StdText(value, false)) << value;
  EXPECT_EQ(fallback::ShortestChars(value, FloatFormat::Scientific), StdText(value, true)) << value;
}

TEST(FloatChars, FallbackWritesWhatToCharsWrites) {
  for (double v : {0.0, -0.0, 1.0, -2.5, 0.1, 0.30000000000000004, 1e15, 1e16, 123456789012345678.0, 1e-5, 1e-7,
                   5e-324, std::numeric_limits<double>::max(), 100.0, 1234.5, 0.001, 1e21, 1e22,
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    ExpectSameTexts(v);
  }
  for (float v : {0.0f, 1.0f, 0.56f, 12.1f, 95.51667f, 1e-7f, 3.4028235e38f, 1e-45f, 16777216.0f, 0.25f}) {
    ExpectSameTexts(v);
  }
  // Bit patterns across the whole range, with a fixed seed.
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &low, sizeof f);
    if (std::isfinite(d)) ExpectSameTexts(d);
    if (std::isfinite(f)) ExpectSameTexts(f);
    ExpectSameTexts(static_cast<double>(bits % 100000) / 1000.0);  // the short decimals saves hold
  }
}

// The fallback and from_chars agree on whether `text` is a number, and on its value.
template <typename T, typename Fallback>
void ExpectSameParse(std::string_view text, FloatFormat format, Fallback fallbackParse) {
  const std::chars_format stdFormat = format == FloatFormat::Fixed ? std::chars_format::fixed : std::chars_format::general;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, stdFormat);
  const bool ok = result.ec == std::errc() && result.ptr == text.data() + text.size();
  const std::optional<T> parsed = fallbackParse(text, format);
  ASSERT_EQ(parsed.has_value(), ok) << '"' << text << "\" (" << sizeof(T) << " bytes)";
  if (ok && !std::isnan(value)) {
    EXPECT_EQ(*parsed, value) << text;
  }
}

TEST(FloatChars, FallbackReadsWhatFromCharsReads) {
  struct Case {
    const char* text;
    FloatFormat format;
  };
  const Case cases[] = {
      {"0", FloatFormat::General},     {"-1.5", FloatFormat::General},   {"20.0", FloatFormat::Fixed},
      {"17.5", FloatFormat::Fixed},    {"20", FloatFormat::Fixed},       {"1e5", FloatFormat::General},
      {"1e5", FloatFormat::Fixed},     {"1.5E-3", FloatFormat::General}, {".5", FloatFormat::General},
      {"5.", FloatFormat::General},    {"", FloatFormat::General},       {"-", FloatFormat::General},
      {"+1", FloatFormat::General},    {" 1", FloatFormat::General},     {"1 ", FloatFormat::General},
      {"0x10", FloatFormat::General},  {"1e", FloatFormat::General},     {"1e+", FloatFormat::General},
      {"inf", FloatFormat::General},   {"-Infinity", FloatFormat::General}, {"nan", FloatFormat::General},
      {"1e400", FloatFormat::General}, {"1.2.3", FloatFormat::General},  {"abc", FloatFormat::General},
      {"3.4028236e38", FloatFormat::General},
  };
  for (const Case& c : cases) {
    ExpectSameParse<double>(c.text, c.format, fallback::ParseDoubleChars);
    ExpectSameParse<float>(c.text, c.format, fallback::ParseFloatChars);
  }
}

}  // namespace
}  // namespace engine
