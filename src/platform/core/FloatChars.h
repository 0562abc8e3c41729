#pragma once
// Reading floating-point numbers: the whole of a text, strictly, with the results of
// std::from_chars. Standard libraries without its floating-point overloads (libc++ 13, the
// browser build) get the same results from strtod behind the from_chars grammar. (Writing them
// is JsonNumberText.h's: FloatText, DoubleText, PlainNumberText; it takes its digits from
// ScientificChars here, std::to_chars where the library has it, printf elsewhere.)
#include <optional>
#include <string_view>

namespace engine {

enum class FloatFormat { General, Fixed };

// The whole of `text` as std::from_chars reads it (General: plain or with an exponent; Fixed:
// no exponent; no leading '+' or white space); nullopt when it is not a number or out of range.
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format = FloatFormat::General);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format = FloatFormat::General);

// `value` (finite, not negative) in the "d.ddde±XX" form of printf's "%.*e" with `precision`
// significant digits, correctly rounded, into `out` (at least 32 bytes); returns the length.
int ScientificChars(double value, int precision, char* out);
// The double that a text of that form reads back to (correctly rounded, as strtod).
double ReadScientificChars(const char* text, int length);

// The C-library versions, used where the standard library has no overloads; open for the test
// that holds them to the standard ones.
namespace float_chars_fallback {
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format);
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format);
int ScientificChars(double value, int precision, char* out);
double ReadScientificChars(const char* text, int length);
}  // namespace float_chars_fallback

}  // namespace engine
