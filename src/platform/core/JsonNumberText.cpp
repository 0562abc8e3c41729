#include "platform/core/JsonNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// The shortest digits that read back to `value`: value = d.ddd x 10^exponent, no trailing zeros
// ("0" for zero). The one place that turns a floating-point value into digits.
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

template <typename T>
ShortestDigits DigitsOf(T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

  // Split "-d.ddde±XX" into sign, digits and exponent.
  ShortestDigits out;
  out.negative = !text.empty() && text.front() == '-';
  if (out.negative) text.remove_prefix(1);
  std::size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  for (char c : mantissa) {
    if (c != '.') out.digits.push_back(c);
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// Lays out the shortest digits the .NET way. `minimumPlainDigits` is the type's general
// precision (7 for float, 15 for double): a value switches to exponent form when its decimal
// point sits further right than max(digit count, that precision), or when it starts with more
// than four zeros after the point (0.0001 stays plain, 0.00001 is "1E-05").
template <typename T>
std::string ShortestText(T value, int minimumPlainDigits) {
  if (!std::isfinite(value)) return "0.0";  // never reached through JsonWriter; defensive
  const ShortestDigits shortest = DigitsOf(value);
  const std::string& digits = shortest.digits;
  const int exponent = shortest.exponent;

  std::string out;
  if (shortest.negative) out.push_back('-');
  if (digits == "0") {  // zero (and negative zero) is plain
    out += "0.0";
    return out;
  }
  // Position of the decimal point counted from the first digit: value = 0.DIGITS x 10^scale.
  int scale = exponent + 1;
  int digitCount = static_cast<int>(digits.size());
  int plainLimit = digitCount > minimumPlainDigits ? digitCount : minimumPlainDigits;
  if (scale > plainLimit || scale < -3) {
    out.push_back(digits[0]);
    if (digitCount > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    int shown = scale - 1;
    out.push_back('E');
    out.push_back(shown < 0 ? '-' : '+');
    int magnitude = shown < 0 ? -shown : shown;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;  // exponent form carries no ".0"
  }
  if (scale <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  } else if (scale >= digitCount) {
    out += digits;
    out.append(static_cast<std::size_t>(scale - digitCount), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(scale));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(scale), std::string::npos);
  }
  return out;
}

// The plain form of std::to_chars: fixed or exponent form, whichever is shorter, fixed on a tie.
template <typename T>
std::string PlainText(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const ShortestDigits shortest = DigitsOf(value);
  const std::string& digits = shortest.digits;
  const int x = shortest.exponent;
  const int n = static_cast<int>(digits.size());
  std::string out = shortest.negative ? "-" : "";
  if (digits == "0") return out + "0";
  const std::string exponentDigits = std::to_string(x < 0 ? -x : x);
  const int exponentLength = n + (n > 1 ? 1 : 0) + 2 + std::max(2, static_cast<int>(exponentDigits.size()));
  const int fixedLength = x >= 0 ? std::max(n, x + 1) + (n > x + 1 ? 1 : 0) : 1 - x + n;
  if (fixedLength <= exponentLength) {
    if (x < 0) return out + "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    if (n > x + 1) return out + digits.substr(0, static_cast<std::size_t>(x + 1)) + "." + digits.substr(static_cast<std::size_t>(x + 1));
    // A whole number longer than its shortest digits is written with its exact digits.
    char exact[400];
    std::snprintf(exact, sizeof(exact), "%.0f", static_cast<double>(value < 0 ? -value : value));
    return out + exact;
  }
  out.push_back(digits[0]);
  if (n > 1) out += "." + digits.substr(1);
  out += x < 0 ? "e-" : "e+";
  if (exponentDigits.size() < 2) out.push_back('0');
  return out + exponentDigits;
}

}  // namespace

std::string FloatText(float value) { return ShortestText(value, 7); }

std::string DoubleText(double value) { return ShortestText(value, 15); }

std::string PlainNumberText(float value) { return PlainText(value); }

std::string PlainNumberText(double value) { return PlainText(value); }

}  // namespace engine
