#include "platform/core/JsonNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/FloatChars.h"

namespace engine {

namespace {

// Where the digits come from: the standard library's exact conversions where it has them, the C
// library's (the same digits, slower) elsewhere.
struct LibraryChars {
  static int Scientific(double value, int precision, char* out) { return ScientificChars(value, precision, out); }
  static double Read(const char* text, int length) { return ReadScientificChars(text, length); }
};
struct CChars {
  static int Scientific(double value, int precision, char* out) {
    return float_chars_fallback::ScientificChars(value, precision, out);
  }
  static double Read(const char* text, int length) { return float_chars_fallback::ReadScientificChars(text, length); }
};

// The value rounded to `precision` significant digits: the digits without trailing zeros and
// the decimal exponent of the first one (value = d.ddd x 10^exponent), and the double that the
// rounded text reads back to. Kept in fixed buffers: this runs for every number of every save.
struct Digits {
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
  double readBack = 0;
};

template <typename Chars>
Digits RoundedDigits(double magnitude, int precision) {
  char text[40];
  const int length = Chars::Scientific(magnitude, precision, text);
  Digits d;
  int i = 0;
  for (; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] >= '0' && text[i] <= '9' && d.count < 23) d.digits[d.count++] = text[i];
  }
  d.exponent = i < length ? std::atoi(text + i + 1) : 0;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  d.readBack = Chars::Read(text, length);
  return d;
}

// The general ("G") layout of the digits with `precision` as the switch to exponent form.
std::string Layout(bool negative, const Digits& d, int precision) {
  std::string out;
  if (negative) out.push_back('-');
  const int digitCount = d.count;
  if (d.exponent >= precision || d.exponent < -4) {
    out.push_back(d.digits[0]);
    if (digitCount > 1) {
      out.push_back('.');
      out.append(d.digits + 1, static_cast<std::size_t>(digitCount - 1));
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
    out.append(d.digits, static_cast<std::size_t>(digitCount));
  } else if (pointAt >= digitCount) {
    out.append(d.digits, static_cast<std::size_t>(digitCount));
    out.append(static_cast<std::size_t>(pointAt - digitCount), '0');
    out += ".0";
  } else {
    out.append(d.digits, static_cast<std::size_t>(pointAt));
    out.push_back('.');
    out.append(d.digits + pointAt, static_cast<std::size_t>(digitCount - pointAt));
  }
  return out;
}

// Tries the short precision and keeps it when its text reads back to `value` through
// `readsBack`; otherwise uses the long one. The float case widens to double first and reads back
// through a double, as the writer does.
template <typename Chars, typename T, typename ReadsBack>
std::string RoundTripText(T value, int shortPrecision, int longPrecision, ReadsBack readsBack) {
  if (!std::isfinite(value)) return "0.0";  // never reached through JsonWriter; defensive
  if (value == 0) return "0.0";
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  const Digits shortDigits = RoundedDigits<Chars>(magnitude, shortPrecision);
  if (readsBack(shortDigits.readBack, magnitude)) return Layout(negative, shortDigits, shortPrecision);
  return Layout(negative, RoundedDigits<Chars>(magnitude, longPrecision), longPrecision);
}

// The shortest digits that read back to `value`: value = d.ddd x 10^exponent, no trailing zeros
// ("0" for zero). Found by widening the printed precision until the text reads back, so it needs
// no floating-point std::to_chars (which the browser's standard library lacks).
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

template <typename Chars, typename T>
ShortestDigits DigitsOf(T value) {
  ShortestDigits out;
  out.negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0) {
    out.digits = "0";
    return out;
  }
  const int longest = sizeof(T) == sizeof(float) ? 9 : 17;
  for (int precision = 1; precision <= longest; ++precision) {
    const Digits d = RoundedDigits<Chars>(magnitude, precision);
    if (precision == longest || static_cast<T>(d.readBack) == static_cast<T>(magnitude)) {
      out.digits.assign(d.digits, static_cast<std::size_t>(d.count));
      out.exponent = d.exponent;
      break;
    }
  }
  return out;
}

// The plain form of std::to_chars: fixed or exponent form, whichever is shorter, fixed on a tie.
template <typename Chars, typename T>
std::string PlainText(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const ShortestDigits shortest = DigitsOf<Chars>(value);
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
    if (n > x + 1)
      return out + digits.substr(0, static_cast<std::size_t>(x + 1)) + "." +
             digits.substr(static_cast<std::size_t>(x + 1));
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

template <typename Chars>
std::string FloatTextWith(float value) {
  return RoundTripText<Chars>(value, 7, 9, [](double read, double original) {
    return static_cast<float>(read) == static_cast<float>(original);
  });
}

template <typename Chars>
std::string DoubleTextWith(double value) {
  return RoundTripText<Chars>(value, 15, 17, [](double read, double original) { return read == original; });
}

}  // namespace

std::string FloatText(float value) { return FloatTextWith<LibraryChars>(value); }
std::string DoubleText(double value) { return DoubleTextWith<LibraryChars>(value); }
std::string PlainNumberText(float value) { return PlainText<LibraryChars>(value); }
std::string PlainNumberText(double value) { return PlainText<LibraryChars>(value); }

namespace number_text_fallback {
std::string FloatText(float value) { return FloatTextWith<CChars>(value); }
std::string DoubleText(double value) { return DoubleTextWith<CChars>(value); }
std::string PlainNumberText(float value) { return PlainText<CChars>(value); }
std::string PlainNumberText(double value) { return PlainText<CChars>(value); }
}  // namespace number_text_fallback

}  // namespace engine
