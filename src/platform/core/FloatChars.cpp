/*
 * Converts between text and floating-point numbers, with two interchangeable sets of functions.
 * The set in float_chars_fallback is built on strtof, strtod and snprintf and is compiled in
 * either case; __cpp_lib_to_chars decides whether the public functions use std::from_chars and
 * std::to_chars or forward to it. Both parsers accept a text only if the conversion consumes it to
 * the end. The fallback must check the grammar before converting, since strtod alone also takes
 * leading blanks, a plus sign and hexadecimal.
 */
#include "platform/core/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

namespace float_chars_fallback {

namespace {

// from_chars's grammar: [-] then digits with one optional point (at least one digit), an
// optional exponent unless Fixed; or inf, infinity, nan, nan(chars), in any case.
bool Grammar(std::string_view text, FloatFormat format) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::string rest;
  for (std::size_t k = i; k < text.size(); ++k)
    rest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[k]))));
  if (rest == "inf" || rest == "infinity" || rest == "nan") return true;
  if (rest.size() > 5 && rest.compare(0, 4, "nan(") == 0 && rest.back() == ')') {
    for (std::size_t k = 4; k + 1 < rest.size(); ++k) {
      if (!std::isalnum(static_cast<unsigned char>(rest[k])) && rest[k] != '_') return false;
    }
    return true;
  }
  int digits = 0;
  bool point = false;
  // Stops at the first character that cannot belong to the mantissa: "1.5e3" stops at the 'e', and
  // "1.2.3" at its second point, which is then refused for not being an exponent.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (format == FloatFormat::Fixed || (text[i] != 'e' && text[i] != 'E')) return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exponentStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // At least one exponent digit is required, so "1e" and "1e+" fail here; strtod would read the 1
  // and leave the rest.
  return i > exponentStart && i == text.size();
}

template <typename T>
std::optional<T> Parse(std::string_view text, FloatFormat format) {
  if (!Grammar(text, format)) return std::nullopt;
  // A string_view need not end in a zero byte, which strtof and strtod rely on.
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  // A float goes through strtof, because narrowing the result of strtod would round twice.
  const T value = std::is_same_v<T, float> ? static_cast<T>(std::strtof(copy.c_str(), &end))
                                           : static_cast<T>(std::strtod(copy.c_str(), &end));
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) {
  return Parse<double>(text, format);
}
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) { return Parse<float>(text, format); }

int ScientificChars(double value, int precision, char* out) {
  // "%.*e" counts the digits after the point, hence the minus one: precision 17 prints 1 + 16
  // digits, at most 23 characters with point and exponent.
  const int length = std::snprintf(out, 32, "%.*e", precision - 1, value);
  return length > 0 ? length : 0;
}

double ReadScientificChars(const char* text, int) { return std::strtod(text, nullptr); }

}  // namespace float_chars_fallback

#if defined(__cpp_lib_to_chars)

namespace {

std::chars_format Std(FloatFormat format) {
  return format == FloatFormat::Fixed ? std::chars_format::fixed : std::chars_format::general;
}

template <typename T>
std::optional<T> Parse(std::string_view text, FloatFormat format) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, Std(format));
  // from_chars reports success on a valid prefix, so "1.5x" is caught only by the pointer check.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) {
  return Parse<double>(text, format);
}
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) { return Parse<float>(text, format); }

int ScientificChars(double value, int precision, char* out) {
  const auto result = std::to_chars(out, out + 32, value, std::chars_format::scientific, precision - 1);
  // to_chars adds no terminator; one is written below because RoundedDigits runs atoi on the
  // exponent.
  if (result.ec != std::errc()) return 0;
  *result.ptr = '\0';
  return static_cast<int>(result.ptr - out);
}

double ReadScientificChars(const char* text, int length) {
  // Stays 0 when the text is out of range: the largest double at 15 digits rounds up to
  // 1.79769313486232e+308, which overflows, so RoundTripText sees a mismatch and takes 17 digits.
  double value = 0;
  std::from_chars(text, text + length, value, std::chars_format::scientific);
  return value;
}

#else

std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) {
  return float_chars_fallback::ParseDoubleChars(text, format);
}
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) {
  return float_chars_fallback::ParseFloatChars(text, format);
}
int ScientificChars(double value, int precision, char* out) {
  return float_chars_fallback::ScientificChars(value, precision, out);
}
double ReadScientificChars(const char* text, int length) {
  return float_chars_fallback::ReadScientificChars(text, length);
}

#endif

}  // namespace engine
