#pragma once
// Reading floating-point numbers: the whole of a text, strictly, with the results of
// std::from_chars. Standard libraries without its floating-point overloads (libc++ 13, the
// browser build) get the same results from strtod behind the from_chars grammar. (Writing them
// is JsonNumberText.h's: FloatText, DoubleText, PlainNumberText.)
#include <optional>
#include <string_view>

namespace engine {

enum class FloatFormat { General, Fixed };

// The whole of `text` as std::from_chars reads it (General: plain or with an exponent; Fixed:
// no exponent; no leading '+' or white space); nullopt when it is not a number or out of range.
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format = FloatFormat::General);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format = FloatFormat::General);

// The C-library versions, used where the standard library has no overloads; open for the test
// that holds them to the standard ones.
namespace float_chars_fallback {
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format);
}  // namespace float_chars_fallback

}  // namespace engine
