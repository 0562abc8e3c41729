#include "platform/core/JsonNumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

// The value rounded to `precision` significant digits: the digits without trailing zeros and
// the decimal exponent of the first one (value = d.ddd x 10^exponent). `text` receives the
// "d.ddde±X" form that reads back in the C library's own conventions.
struct Digits {
  std::string digits;
  int exponent = 0;
  std::string text;
};

Digits RoundedDigits(double magnitude, int precision) {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof(buffer), "%.*e", precision - 1, magnitude);
  Digits d;
  d.text.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0u);
  std::size_t e = d.text.find_first_of("eE");
  for (std::size_t i = 0; i < e; ++i) {
    char c = d.text[i];
    if (c >= '0' && c <= '9') d.digits.push_back(c);
  }
  d.exponent = std::atoi(d.text.c_str() + e + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The general ("G") layout of the digits with `precision` as the switch to exponent form.
std::string Layout(bool negative, const Digits& d, int precision) {
  std::string out;
  if (negative) out.push_back('-');
  const int digitCount = static_cast<int>(d.digits.size());
  if (d.exponent >= precision || d.exponent < -4) {
    out.push_back(d.digits[0]);
    if (digitCount > 1) {
      out.push_back('.');
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(d.exponent < 0 ? '-' : '+');
    int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;  // exponent form carries no ".0"
  }
  const int pointAt = d.exponent + 1;  // digits before the decimal point
  if (pointAt <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-pointAt), '0');
    out += d.digits;
  } else if (pointAt >= digitCount) {
    out += d.digits;
    out.append(static_cast<std::size_t>(pointAt - digitCount), '0');
    out += ".0";
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(pointAt));
    out.push_back('.');
    out.append(d.digits, static_cast<std::size_t>(pointAt), std::string::npos);
  }
  return out;
}

// Tries the short precision and keeps it when its text reads back to `value` through
// `readsBack`; otherwise uses the long one. The float case widens to double first and reads back
// through a double, as the writer does.
template <typename T, typename ReadsBack>
std::string RoundTripText(T value, int shortPrecision, int longPrecision, ReadsBack readsBack) {
  if (!std::isfinite(value)) return "0.0";  // never reached through JsonWriter; defensive
  if (value == 0) return "0.0";
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  Digits shortDigits = RoundedDigits(magnitude, shortPrecision);
  if (readsBack(std::strtod(shortDigits.text.c_str(), nullptr), magnitude)) {
    return Layout(negative, shortDigits, shortPrecision);
  }
  return Layout(negative, RoundedDigits(magnitude, longPrecision), longPrecision);
}

}  // namespace

std::string FloatText(float value) {
  return RoundTripText(value, 7, 9, [](double read, double original) {
    return static_cast<float>(read) == static_cast<float>(original);
  });
}

std::string DoubleText(double value) {
  return RoundTripText(value, 15, 17, [](double read, double original) { return read == original; });
}

}  // namespace engine
