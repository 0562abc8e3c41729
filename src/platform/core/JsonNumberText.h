#pragma once
// Number texts for the save files. A 32-bit field is written in the shortest form that reads
// back to the same float, a 64-bit one likewise for the double, laid out the way the indented
// .NET writer of our reference saves does it: plain digits while the decimal exponent is moderate
// ("0.12", "95.51667", "12345678"), otherwise "1E+20" / "1.5E-05"; a whole plain value gets ".0".
// Non-finite values have no JSON form; callers decide what to write instead (see JsonWriter).
#include <string>

namespace engine {

// Shortest round-trip text of a float, e.g. 0.0f -> "0.0", 0.25f -> "0.25", 1e-5f -> "1E-05".
std::string FloatText(float value);
// Shortest round-trip text of a double, e.g. 2.0 -> "2.0", 0.1 -> "0.1", 1e15 -> "1E+15".
std::string DoubleText(double value);

// The shortest round-trip text in the plain style of std::to_chars: fixed or exponent form,
// whichever is shorter, e.g. 0.1 -> "0.1", 25.0 -> "25", 1e-07 -> "1e-07", 1.5e20 -> "1.5e+20".
std::string PlainNumberText(float value);
std::string PlainNumberText(double value);

}  // namespace engine
