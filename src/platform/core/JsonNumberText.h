#pragma once
// Number texts for the save files, exactly as the indented .NET writer of our reference saves
// prints them, so our files match its files byte for byte:
// - a 32-bit float gets 7 significant digits when that text reads back to the same float, else 9
//   (0.56f -> "0.56", the float just below it -> "0.559999943", 123456792.0f -> "123456792.0");
// - a 64-bit double gets 15 significant digits when that text reads back, else 17
//   (0.1 -> "0.1", 0.1 + 0.2 -> "0.30000000000000004");
// - trailing zeros of the digits are dropped; the text is plain while the decimal exponent lies
//   between -5 (exclusive) and the digit count used (exclusive), otherwise it is "1E-05",
//   "3.40282347E+38", "1E+21" (sign and at least two exponent digits);
// - ".0" is added when the text has neither "." nor "E" ("0.0", "100000.0"); zero, also a
//   negative one, is "0.0".
// Non-finite values have no JSON form; callers decide what to write instead (see JsonWriter).
#include <string>

namespace engine {

// Text of a float, e.g. 0.0f -> "0.0", 0.25f -> "0.25", 1e-5f -> "1E-05".
std::string FloatText(float value);
// Text of a double, e.g. 2.0 -> "2.0", 0.1 -> "0.1", 1e15 -> "1E+15".
std::string DoubleText(double value);

// The shortest round-trip text in the plain style of std::to_chars: fixed or exponent form,
// whichever is shorter, e.g. 0.1 -> "0.1", 25.0 -> "25", 1e-07 -> "1e-07", 1.5e20 -> "1.5e+20".
std::string PlainNumberText(float value);
std::string PlainNumberText(double value);

// The same texts from the C library's printf and strtod alone: what the browser's standard
// library uses, and what the test holds the others to.
namespace number_text_fallback {
std::string FloatText(float value);
std::string DoubleText(double value);
std::string PlainNumberText(float value);
std::string PlainNumberText(double value);
}  // namespace number_text_fallback

}  // namespace engine
