// The C-library fallback of the number reader (what the browser build uses) must give the same
// results as the standard library's from_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FloatChars.h"

namespace engine {
namespace {

namespace fallback = float_chars_fallback;

// The fallback and from_chars agree on whether `text` is a number, and on its value.
template <typename T, typename Fallback>
void ExpectSameParse(std::string_view text, FloatFormat format, Fallback fallbackParse) {
  // Fixed refuses an exponent, so "1e5" is a number in the general format only.
  const std::chars_format stdFormat =
      format == FloatFormat::Fixed ? std::chars_format::fixed : std::chars_format::general;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, stdFormat);
  // from_chars stops without an error at the first character it cannot use, so the whole text must
  // also be consumed: "1.2.3" reads as 1.2 and leaves ".3", which counts as no number.
  const bool ok = result.ec == std::errc() && result.ptr == text.data() + text.size();
  const std::optional<T> parsed = fallbackParse(text, format);
  // An assertion rather than an expectation, because it returns on a mismatch and so keeps the
  // dereference below from touching an empty optional.
  ASSERT_EQ(parsed.has_value(), ok) << '"' << text << "\" (" << sizeof(T) << " bytes)";
  // NaN is unequal even to itself, so for "nan" only the acceptance is compared.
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
      {"0", FloatFormat::General},
      {"-1.5", FloatFormat::General},
      {"20.0", FloatFormat::Fixed},
      {"17.5", FloatFormat::Fixed},
      {"20", FloatFormat::Fixed},
      {"1e5", FloatFormat::General},
      {"1e5", FloatFormat::Fixed},
      {"1.5E-3", FloatFormat::General},
      {".5", FloatFormat::General},
      {"5.", FloatFormat::General},
      {"", FloatFormat::General},
      {"-", FloatFormat::General},
      {"+1", FloatFormat::General},
      {" 1", FloatFormat::General},
      {"1 ", FloatFormat::General},
      {"0x10", FloatFormat::General},
      {"1e", FloatFormat::General},
      {"1e+", FloatFormat::General},
      {"inf", FloatFormat::General},
      {"-Infinity", FloatFormat::General},
      {"nan", FloatFormat::General},
      {"1e400", FloatFormat::General},
      {"1.2.3", FloatFormat::General},
      {"abc", FloatFormat::General},
      {"3.4028236e38", FloatFormat::General},
  };
  // Each text is read at both widths because the range differs: "3.4028236e38" is an ordinary
  // double but rounds past the largest float, while "1e400" is out of range for both.
  for (const Case& c : cases) {
    ExpectSameParse<double>(c.text, c.format, fallback::ParseDoubleChars);
    ExpectSameParse<float>(c.text, c.format, fallback::ParseFloatChars);
  }
}

}  // namespace
}  // namespace engine
