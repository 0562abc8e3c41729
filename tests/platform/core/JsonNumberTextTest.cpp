// The number texts against the first, plain implementation (printf at each precision tried,
// strtod to read back), kept here as the reference: the faster digits must give the same bytes
// for every float and double, on both paths (the standard library's and the C library's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/JsonNumberText.h"

namespace {

namespace earlier {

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

// The shortest digits that read back to `value`: value = d.ddd x 10^exponent, no trailing zeros
// ("0" for zero). Found by widening the printed precision until the text reads back, so it needs
// no floating-point std::to_chars (which the browser's standard library lacks).
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

template <typename T>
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
    Digits d = RoundedDigits(magnitude, precision);
    const double read = std::strtod(d.text.c_str(), nullptr);
    if (precision == longest || static_cast<T>(read) == static_cast<T>(magnitude)) {
      out.digits = d.digits;
      out.exponent = d.exponent;
      break;
    }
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

std::string FloatText(float value) {
  return RoundTripText(value, 7, 9, [](double read, double original) {
    return static_cast<float>(read) == static_cast<float>(original);
  });
}
std::string DoubleText(double value) {
  return RoundTripText(value, 15, 17, [](double read, double original) { return read == original; });
}
}  // namespace earlier

float FloatFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
double DoubleFromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Values where rounding is hardest: around every power of two (the rounding interval is lopsided
// there), exact ties at the short precision, the ends of the range and the subnormals.
std::vector<float> HardFloats() {
  std::vector<float> values = {0.0f,  -0.0f,     FLT_MIN,    FLT_MAX,     FLT_TRUE_MIN, 1234567.5f,
                               2.5f,  0.5f,      8388608.5f, 16777215.0f, 9999999.5f,   99999.995f,
                               0.56f, 95.51667f, 12.1f,      1e-5f,       1e21f};
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    float below = p, above = p;
    for (int k = 0; k < 4; ++k) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, FLT_MAX);
    }
  }
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<float>(i) / 100.0f);  // money-like
  return values;
}

std::vector<double> HardDoubles() {
  std::vector<double> values = {0.0, -0.0,      DBL_MIN, DBL_MAX, std::numeric_limits<double>::denorm_min(),
                                0.1, 0.1 + 0.2, 1e15,    1e16,    123456789012345.5,
                                2.5, 1e-5,      1e21,    5e-324};
  for (int e = -1074; e <= 1023; e += 1) {
    const double p = std::ldexp(1.0, e);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, DBL_MAX));
  }
  for (const float f : HardFloats()) values.push_back(static_cast<double>(f));  // widened floats, as saves hold
  return values;
}

template <typename T, typename Check>
void Sweep(const std::vector<T>& values, Check check) {
  int failures = 0;
  for (const T v : values) {
    if (!std::isfinite(v)) continue;
    if (!check(v) && ++failures > 10) break;
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

TEST(NumberText, FloatsMatchTheFirstImplementationEverywhere) {
  std::vector<float> values = HardFloats();
  std::mt19937 random(20270104u);
  for (int i = 0; i < 200000; ++i) values.push_back(FloatFromBits(static_cast<std::uint32_t>(random())));
  std::uniform_real_distribution<float> game(0.0f, 2000.0f);  // the sizes saves really hold
  for (int i = 0; i < 100000; ++i) values.push_back(game(random));
  Sweep(values, [](float v) {
    const std::string expected = earlier::FloatText(v);
    EXPECT_EQ(engine::FloatText(v), expected) << std::hexfloat << v;
    EXPECT_EQ(engine::number_text_fallback::FloatText(v), expected) << std::hexfloat << v;
    return engine::FloatText(v) == expected;
  });
}

TEST(NumberText, DoublesMatchTheFirstImplementationEverywhere) {
  std::vector<double> values = HardDoubles();
  std::mt19937_64 random(20270104u);
  for (int i = 0; i < 100000; ++i) values.push_back(DoubleFromBits(random()));
  std::uniform_real_distribution<double> game(0.0, 1e6);
  for (int i = 0; i < 100000; ++i) values.push_back(game(random));
  Sweep(values, [](double v) {
    const std::string expected = earlier::DoubleText(v);
    EXPECT_EQ(engine::DoubleText(v), expected) << std::hexfloat << v;
    EXPECT_EQ(engine::number_text_fallback::DoubleText(v), expected) << std::hexfloat << v;
    return engine::DoubleText(v) == expected;
  });
}

TEST(NumberText, PlainTextsMatchTheFirstImplementation) {
  std::mt19937_64 random(7u);
  std::vector<double> doubles = {0.1, 25.0, 1e-7, 1.5e20, 1e22, 123456789.0, -0.0, 5e-324};
  std::vector<float> floats = {0.1f, 25.0f, 1e-7f, 1.5e20f, 16777216.0f, 3.4e38f, FLT_TRUE_MIN};
  for (int i = 0; i < 20000; ++i) {
    doubles.push_back(DoubleFromBits(random()));
    floats.push_back(FloatFromBits(static_cast<std::uint32_t>(random())));
  }
  Sweep(doubles, [](double v) {
    EXPECT_EQ(engine::PlainNumberText(v), earlier::PlainText(v)) << std::hexfloat << v;
    return engine::PlainNumberText(v) == earlier::PlainText(v);
  });
  Sweep(floats, [](float v) {
    EXPECT_EQ(engine::PlainNumberText(v), earlier::PlainText(v)) << std::hexfloat << v;
    return engine::PlainNumberText(v) == earlier::PlainText(v);
  });
}
