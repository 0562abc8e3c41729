#include "platform/core/JsonNumberText.h"

#include "platform/core/FloatChars.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// Lays out the shortest digits the .NET way. `minimumPlainDigits` is the type's general
// precision (7 for float, 15 for double): a value switches to exponent form when its decimal
// point sits further right than max(digit count, that precision), or when it starts with more
// than four zeros after the point (0.0001 stays plain, 0.00001 is "1E-05").
template <typename T>
std::string ShortestText(T value, int minimumPlainDigits) {
  if (!std::isfinite(value)) return "0.0";  // never reached through JsonWriter; defensive
  const std::string scientific = ShortestChars(value, FloatFormat::Scientific);
  std::string_view text(scientific);

  // Split "-d.ddde±XX" into sign, digits and exponent.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out.push_back('-');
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

}  // namespace

std::string FloatText(float value) { return ShortestText(value, 7); }

std::string DoubleText(double value) { return ShortestText(value, 15); }

}  // namespace engine
