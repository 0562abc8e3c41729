#pragma once
// Floating-point number text in one place: the shortest text that reads back to the same value,
// and strict parsing of a whole text, with the results of std::to_chars / std::from_chars.
// Standard libraries without the floating-point overloads (libc++ 13, the browser build) get the
// same results from the C library: printf digits checked to read back, strtod behind the
// from_chars grammar.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FloatFormat { General, Scientific, Fixed };

// std::to_chars(first, last, value) (General) or with chars_format::scientific ("1.5e+02").
// Fixed is not offered for writing.
std::string ShortestChars(double value, FloatFormat format = FloatFormat::General);
std::string ShortestChars(float value, FloatFormat format = FloatFormat::General);

// The whole of `text` as std::from_chars reads it (General: plain or with an exponent; Fixed:
// no exponent; no leading '+' or white space); nullopt when it is not a number or out of range.
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format = FloatFormat::General);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format = FloatFormat::General);

// The C-library versions, used where the standard library has no overloads; open for the test
// that holds them to the standard ones.
namespace float_chars_fallback {
std::string ShortestChars(double value, FloatFormat format);
std::string ShortestChars(float value, FloatFormat format);
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format);
}  // namespace float_chars_fallback

}  // namespace engine
