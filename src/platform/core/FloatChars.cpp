#include "platform/core/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace engine {

namespace float_chars_fallback {

namespace {

float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }
double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }

// The fewest significant digits that read back to `value`, in printf's "%e" form, which is
// to_chars's scientific form ("1.5e+02", at least two exponent digits).
template <typename T>
std::string Scientific(T value, int maxDigits) {
  char buffer[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    if (ReadBack(buffer, value) == value) break;
  }
  return buffer;
}

// The same digits in plain form.
std::string Plain(const std::string& scientific) {
  std::string out;
  std::size_t at = 0;
  if (scientific[0] == '-') {
    out.push_back('-');
    at = 1;
  }
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = at; i < e; ++i) {
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  }
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (count <= exponent + 1) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
  }
  return out;
}

template <typename T>
std::string Shortest(T value, FloatFormat format, int maxDigits) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string scientific = Scientific(value, maxDigits);
  if (format == FloatFormat::Scientific) return scientific;
  // General: whichever form is shorter, the plain one on a tie.
  std::string plain = Plain(scientific);
  if (plain.size() > scientific.size()) return scientific;
  // A whole number written plain shows all of its digits exactly, as to_chars does, not the
  // shortest digits padded with zeros ("20792399872", not "20792400000").
  if (plain.find('.') == std::string::npos) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    return buffer;
  }
  return plain;
}

// from_chars's grammar: [-] then digits with one optional point (at least one digit), an
// optional exponent unless Fixed; or inf, infinity, nan, nan(chars), in any case.
bool Grammar(std::string_view text, FloatFormat format) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::string rest;
  for (std::size_t k = i; k < text.size(); ++k) rest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[k]))));
  if (rest == "inf" || rest == "infinity" || rest == "nan") return true;
  if (rest.size() > 5 && rest.compare(0, 4, "nan(") == 0 && rest.back() == ')') {
    for (std::size_t k = 4; k + 1 < rest.size(); ++k) {
      if (!std::isalnum(static_cast<unsigned char>(rest[k])) && rest[k] != '_') return false;
    }
    return true;
  }
  int digits = 0;
  bool point = false;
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
  return i > exponentStart && i == text.size();
}

template <typename T>
std::optional<T> Parse(std::string_view text, FloatFormat format) {
  if (!Grammar(text, format)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const T value = std::is_same_v<T, float> ? static_cast<T>(std::strtof(copy.c_str(), &end))
                                           : static_cast<T>(std::strtod(copy.c_str(), &end));
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace

std::string ShortestChars(double value, FloatFormat format) { return Shortest(value, format, 17); }
std::string ShortestChars(float value, FloatFormat format) { return Shortest(value, format, 9); }
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) { return Parse<double>(text, format); }
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) { return Parse<float>(text, format); }

}  // namespace float_chars_fallback

#if defined(__cpp_lib_to_chars)

namespace {

std::chars_format Std(FloatFormat format) {
  switch (format) {
    case FloatFormat::Scientific: return std::chars_format::scientific;
    case FloatFormat::Fixed: return std::chars_format::fixed;
    default: return std::chars_format::general;
  }
}

template <typename T>
std::string Shortest(T value, FloatFormat format) {
  char buffer[64];
  const auto result = format == FloatFormat::General ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                                     : std::to_chars(buffer, buffer + sizeof buffer, value, Std(format));
  return std::string(buffer, result.ptr);
}

template <typename T>
std::optional<T> Parse(std::string_view text, FloatFormat format) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, Std(format));
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string ShortestChars(double value, FloatFormat format) { return Shortest(value, format); }
std::string ShortestChars(float value, FloatFormat format) { return Shortest(value, format); }
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) { return Parse<double>(text, format); }
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) { return Parse<float>(text, format); }

#else

std::string ShortestChars(double value, FloatFormat format) { return float_chars_fallback::ShortestChars(value, format); }
std::string ShortestChars(float value, FloatFormat format) { return float_chars_fallback::ShortestChars(value, format); }
std::optional<double> ParseDoubleChars(std::string_view text, FloatFormat format) {
  return float_chars_fallback::ParseDoubleChars(text, format);
}
std::optional<float> ParseFloatChars(std::string_view text, FloatFormat format) {
  return float_chars_fallback::ParseFloatChars(text, format);
}

#endif

}  // namespace engine
