// The number colours of every shipped chip bank: each number from 1 to the goal has its own
// colour, the number is easy to read on its chip, and neighbouring numbers (the ones a player
// has to tell apart at a glance) stay clearly different also for colour-blind players.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "presentation/AssetDocument.h"
#include "presentation/ColorText.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Kept apart from engine::Color, whose channels are gamma-encoded. The matrices and luminance sums
// below are valid only for linear light.
struct Rgb {
  double r, g, b;  // linear light, 0..1
};

double ToLinear(float c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb Linear(engine::Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// How a colour looks with full protanopia, deuteranopia or tritanopia (the usual simulation
// matrices, applied in linear light).
enum class Vision { Normal, Protan, Deutan, Tritan };
Rgb Simulate(Rgb c, Vision vision) {
  static const double protan[3][3] = {
      {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
  static const double deutan[3][3] = {
      {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
  static const double tritan[3][3] = {
      {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};
  const double(*m)[3] = vision == Vision::Protan   ? protan
                        : vision == Vision::Deutan ? deutan
                        : vision == Vision::Tritan ? tritan
                                                   : nullptr;
  if (m == nullptr) return c;
  auto clamp01 = [](double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); };
  return {clamp01(m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b),
          clamp01(m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b),
          clamp01(m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b)};
}

// Goes through XYZ, divided by the D65 white point, to CIELAB, where distances roughly follow what
// the eye sees. White comes out at a lightness of 100 with a and b near 0.
std::array<double, 3> Lab(Rgb c) {
  const double X = 0.4124 * c.r + 0.3576 * c.g + 0.1805 * c.b;
  const double Y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  const double Z = 0.0193 * c.r + 0.1192 * c.g + 0.9505 * c.b;
  // The cube root is too steep close to zero, so very dark values use a straight line instead. For
  // black it gives 16/116, which makes the lightness exactly 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIE76 colour difference: about 2 is just noticeable, above 25 reads as another colour.
double Difference(engine::Color a, engine::Color b, Vision vision) {
  const auto la = Lab(Simulate(Linear(a), vision));
  const auto lb = Lab(Simulate(Linear(b), vision));
  return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

double WorstDifference(engine::Color a, engine::Color b) {
  double worst = 1e9;
  for (Vision v : {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan})
    worst = std::min(worst, Difference(a, b, v));
  return worst;
}

// The contrast ratio of text on a background (1 to 21).
double Contrast(engine::Color a, engine::Color b) {
  auto luminance = [](engine::Color c) {
    const Rgb l = Linear(c);
    return 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
  };
  const double la = luminance(a), lb = luminance(b);
  // Taking the lighter over the darker makes the order of the arguments irrelevant. The 0.05 keeps
  // black from dividing by zero and sets the range: white on black is 1.05 / 0.05 = 21, equal
  // colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Entry {
  int number;
  engine::Color base, font;
};

// The parameter is the file name of a bank under chips/. Each test gets the bank loaded and its
// colours parsed; a fatal failure in SetUp keeps the test body from running on half-read data.
class ShippedBankTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    auto document = LoadAssetDocument("chips/" + GetParam());
    ASSERT_TRUE(document.has_value());
    doc = *document;
    for (const Json& e : doc["numberChips"]) {
      auto base = ParseHexColor(e["baseColor"].get<std::string>());
      auto font = ParseHexColor(e["fontColor"].get<std::string>());
      ASSERT_TRUE(base && font) << e.dump();
      entries.push_back({e["number"].get<int>(), *base, *font});
    }
  }
  Json doc;
  std::vector<Entry> entries;
};

TEST_P(ShippedBankTest, HasAnEntryForEveryNumberUpToTheGoalAndTheStar) {
  // Fatal on a mismatch, because the loop below indexes 20 entries. The entries must also stand in
  // number order, which the neighbour test relies on.
  ASSERT_EQ(entries.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(entries[i].number, i + 1);
  bool star = false;
  for (const Json& s : doc["specialChips"]) star = star || s["id"] == "star_1";
  EXPECT_TRUE(star);
}

TEST_P(ShippedBankTest, NumbersAreReadableOnTheirChips) {
  for (const Entry& e : entries) {
    // 4.5 is the WCAG AA minimum for normal text.
    EXPECT_GE(Contrast(e.base, e.font), 4.5) << "number " << e.number;
  }
}

TEST_P(ShippedBankTest, NeighbouringNumbersStayApartForEveryKindOfColourVision) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    EXPECT_GE(WorstDifference(entries[i].base, entries[i + 1].base), 30.0)
        << entries[i].number << " and " << entries[i + 1].number;
  }
  for (std::size_t i = 0; i + 2 < entries.size(); ++i) {
    EXPECT_GE(WorstDifference(entries[i].base, entries[i + 2].base), 20.0)
        << entries[i].number << " and " << entries[i + 2].number;
  }
  // And no two numbers share a colour.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      EXPECT_GE(Difference(entries[i].base, entries[j].base, Vision::Normal), 12.0)
          << entries[i].number << " and " << entries[j].number;
    }
  }
}

// A chip is found on the board at a glance: its colour never melts into an empty cell or the
// board around the cells, for any kind of colour vision (a dark chip once matched the cells).
TEST_P(ShippedBankTest, EveryChipStandsApartFromTheEmptyCellAndTheBoard) {
  const Json& style = doc["style"];
  const auto node = ParseHexColor(style.value("nodeColor", ""));
  const auto board = ParseHexColor(style.value("boardColor", ""));
  ASSERT_TRUE(node && board) << style.dump();
  EXPECT_GE(WorstDifference(*node, *board), 20.0);
  for (const Entry& e : entries) {
    EXPECT_GE(WorstDifference(e.base, *node), 12.0) << "number " << e.number << " and the empty cell";
    EXPECT_GE(WorstDifference(e.base, *board), 20.0) << "number " << e.number << " and the board";
  }
}

// A bank named here goes through all the parameterised tests above.
INSTANTIATE_TEST_SUITE_P(Banks, ShippedBankTest, ::testing::Values("default", "high_contrast"));

TEST(ShippedBankTest, TheHighContrastBankMeetsTheStricterTextContrast) {
  auto document = LoadAssetDocument("chips/high_contrast");
  ASSERT_TRUE(document.has_value());
  for (const Json& e : (*document)["numberChips"]) {
    const auto base = *ParseHexColor(e["baseColor"].get<std::string>());
    const auto font = *ParseHexColor(e["fontColor"].get<std::string>());
    // 7 is the WCAG AAA level, asked of this bank alone, which is why the test stands outside the
    // parameterised ones and loads the document itself.
    EXPECT_GE(Contrast(base, font), 7.0) << "number " << e["number"];
  }
}

TEST(ColorTextTest, ReadsSixAndEightDigitColoursAndRefusesAnythingElse) {
  // An empty result never equals a colour, so a failed parse fails here as well.
  EXPECT_EQ(ParseHexColor("#FF8000"), engine::Color::FromBytes(255, 128, 0));
  // The last pair is the alpha, hex 80 = 128, and lower-case digits are accepted.
  EXPECT_EQ(ParseHexColor("#ffffff80"), engine::Color::FromBytes(255, 255, 255, 128));
  // In turn: nothing at all, no leading hash, too few digits, a letter that is not hexadecimal,
  // and too many digits.
  for (const char* bad : {"", "FF8000", "#FF80", "#GG8000", "#FF800000FF"}) EXPECT_FALSE(ParseHexColor(bad)) << bad;
}

}  // namespace
}  // namespace game
