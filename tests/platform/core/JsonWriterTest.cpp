/*
 * Checks the text the JSON writer produces, down to single bytes, because saves are compared with
 * stored reference files. Calls on a writer follow the shape of the document: each member needs a
 * key and then one value, and containers close in the reverse order of opening. Numbers pass
 * through separate text functions, which are tested here on their own for exact spelling and for
 * reading back to the same value. The remaining tests cover escaping, non-finite numbers, the two
 * layouts, and the exceptions thrown when calls come in an impossible order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "support/TempFolder.h"
#include "platform/core/JsonNumberText.h"
#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"

using engine::JsonWriter;

namespace {

// The whole reference file is read as it is, so layout, member order and a trailing newline would
// all count in a comparison.
std::string Reference(const std::string& name) {
  return testsupport::Slurp(testsupport::TestDataDir() / "reference-saves" / name);
}

// A payload kept as JSON text inside a string member.
std::string Compact(void (*write)(JsonWriter&)) {
  JsonWriter w(JsonWriter::Style::Compact);
  write(w);
  return w.Take();
}

// The payload is finished JSON text, built by a second writer before the chip is written.
struct Chip {
  int id, x, y;
  const char* type;
  std::string payload;
};

// The writer emits members in call order, so the order of these calls is part of the expected
// bytes.
void WriteChip(JsonWriter& w, const Chip& chip) {
  w.BeginObject();
  w.Key("id").Int(chip.id);
  w.Key("gridIndex").BeginObject().Key("x").Int(chip.x).Key("y").Int(chip.y).EndObject();
  w.Key("chipType").String(chip.type);
  // The payload goes through String, not RawValue, so its quotes are escaped and a reader gets
  // back one string holding JSON.
  w.Key("payload").String(chip.payload);
  w.EndObject();
}

}  // namespace

TEST(JsonWriter, ReproducesThePlayedTableSaveByteForByte) {
  float progress = 0.0f;
  // The sum is built by repeated addition because each step rounds to a float, and the result can
  // differ from a literal 0.12f in its last bits. The number test below shows the effect: six such
  // steps print as 0.179999992, not 0.18.
  for (int i = 0; i < 4; ++i) progress += 0.03f;  // how the game fills the reward meter

  JsonWriter w;
  w.BeginObject();
  w.Key("isValid").Bool(true);
  w.Key("mode").String("easy");
  w.Key("configId").OptionalString(std::string("default"));
  w.Key("currentTurn").Int(7);
  w.Key("difficulty").Int(1);
  w.Key("data").BeginObject();
  w.Key("availableStars").Int(1);
  w.Key("averageNumber").Int(9);
  w.Key("canShowTodaysBestScore").Bool(true);
  w.Key("earnedCoins").Int(2);
  w.Key("gainedNewHighScore").Bool(false);
  w.Key("gainRewardProgress").Float(progress);
  w.Key("mode").String("easy");
  w.Key("reached15AtLeastOnce").Bool(false);
  w.Key("score").Int(345);
  w.Key("seasonalEventId").OptionalString(std::string("default"));
  w.Key("starCompleteValue").Float(0.25f);
  w.Key("targetMilestoneIndex").Int(0);
  w.Key("times20reached").Int(0);
  w.Key("uniqueNumberMerged").BeginArray();
  for (int n : {6, 7, 8, 9}) w.Int(n);
  w.EndArray();
  w.EndObject();
  w.Key("chipIdCounter").Int(61);
  w.Key("chips").BeginArray();
  // This lambda has its own writer because Compact takes a plain function pointer, and a lambda
  // that captured n could not convert to one. The payloads below that use Compact capture nothing.
  auto number = [](int n) {
    JsonWriter p(JsonWriter::Style::Compact);
    p.BeginObject().Key("number").Int(n).EndObject();
    return p.Take();
  };
  WriteChip(w, {40, 0, 0, "number", number(7)});
  WriteChip(w, {41, 0, 1, "star", Compact([](JsonWriter& p) { p.BeginObject().EndObject(); })});
  WriteChip(w, {44, 1, 0, "unique", Compact([](JsonWriter& p) {
                  p.BeginObject().Key("timesMerged").Int(2).Key("uniqueId").String("infinity").EndObject();
                })});
  WriteChip(w, {45, 2, 0, "number", number(3)});
  WriteChip(w, {46, 3, 0, "number", number(4)});
  w.EndArray();
  w.Key("groups").BeginArray();
  w.BeginObject().Key("connectionSaves").BeginArray();
  w.BeginObject().Key("fromChip").Int(45).Key("toChip").Int(46).EndObject();
  w.EndArray().EndObject();
  w.EndArray();
  w.Key("secondsPlayed").Float(95.51667f);
  w.EndObject();

  // Complete is checked first, so an unclosed container is reported as such and not as a long text
  // difference.
  ASSERT_TRUE(w.Complete());
  EXPECT_EQ(w.Text(), Reference("table_played.json"));
}

// The counterpart of the played save, with empty arrays, zero floats and absent strings. An absent
// string is written in both ways the writer offers, as an empty optional and as an explicit Null.
TEST(JsonWriter, ReproducesTheEmptyTableSaveByteForByte) {
  JsonWriter w;
  w.BeginObject();
  w.Key("isValid").Bool(true);
  w.Key("mode").String("medium");
  w.Key("configId").OptionalString(std::nullopt);
  w.Key("currentTurn").Int(1);
  w.Key("difficulty").Int(2);
  w.Key("data").BeginObject();
  w.Key("availableStars").Int(0);
  w.Key("averageNumber").Int(10);
  w.Key("canShowTodaysBestScore").Bool(false);
  w.Key("earnedCoins").Int(0);
  w.Key("gainedNewHighScore").Bool(false);
  w.Key("gainRewardProgress").Float(0.0f);
  w.Key("mode").String("medium");
  w.Key("reached15AtLeastOnce").Bool(false);
  w.Key("score").Int(0);
  w.Key("seasonalEventId").Null();
  w.Key("starCompleteValue").Float(0.0f);
  w.Key("targetMilestoneIndex").Int(0);
  w.Key("times20reached").Int(0);
  w.Key("uniqueNumberMerged").BeginArray().EndArray();
  w.EndObject();
  w.Key("chipIdCounter").Int(18);
  w.Key("chips").BeginArray().EndArray();
  w.Key("groups").BeginArray().EndArray();
  w.Key("secondsPlayed").Float(0.0f);
  w.EndObject();

  EXPECT_EQ(w.Text(), Reference("table_empty.json"));
}

TEST(JsonWriter, EscapesStringsAndKeysLikeTheSaveWriter) {
  // Both sides are std::string because an input may contain a NUL byte.
  struct Case {
    std::string in, out;
  };
  // The NUL case passes its length, as a constructor from a bare literal would stop at the NUL.
  // The letter e after \x9F is spelled \x65 because a hex escape would otherwise swallow it as
  // another digit. For malformed UTF-8 each bad byte becomes one U+FFFD: a star cut after two of
  // its three bytes gives two, and a three-byte surrogate gives three.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash /", R"("back\\slash /")"},
      {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},  // DEL is left alone
      {"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x98\x85 \xF0\x9F\x8E\x84",
       "\"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x98\x85 \xF0\x9F\x8E\x84\""},
      {"\xC2\x85|\xE2\x80\xA8|\xE2\x80\xA9", R"("\u0085|\u2028|\u2029")"},  // line separators
      {"bad \xFF byte, cut \xE2\x98", "\"bad \xEF\xBF\xBD byte, cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xC0\xAF overlong, \xED\xA0\x80 surrogate",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD overlong, \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD surrogate\""},
  };
  for (const auto& c : cases) {
    JsonWriter w;
    w.String(c.in);
    EXPECT_EQ(w.Text(), c.out) << c.in;
    // Whatever went in, the text is JSON again.
    EXPECT_TRUE(engine::ParseJson(w.Text(), nullptr)) << w.Text();
  }
  // Keys get the same escaping as values, so a quote in a name cannot end it early.
  JsonWriter keys(JsonWriter::Style::Compact);
  keys.BeginObject().Key("a\"b").Int(1).EndObject();
  EXPECT_EQ(keys.Text(), R"({"a\"b":1})");
}

TEST(JsonNumberText, SevenOrNineDigitsForFloatsFifteenOrSeventeenForDoubles) {
  // Six additions of 0.03 in 32-bit floats, as the gained-reward bar adds them.
  float sixSteps = 0.0f;
  for (int i = 0; i < 6; ++i) sixSteps += 0.03f;
  struct FloatCase {
    float in;
    const char* out;
  };
  // The shorter form is used when it reads back to the same value, otherwise the longer one: 0.56f
  // stays 0.56, but its lower neighbour needs 0.559999943. The digit count also moves the switch
  // to an exponent. 1E+07 fits the seven-digit form, which goes exponential there, while 16777216
  // needs eight digits and stays plain in the nine-digit form. Whole numbers in plain layout end
  // in .0, and negative zero loses its sign.
  const FloatCase floats[] = {
      {0.0f, "0.0"},
      {-0.0f, "0.0"},
      {1.0f, "1.0"},
      {0.25f, "0.25"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {12.1f, "12.1"},
      {95.51667f, "95.51667"},
      {100000.0f, "100000.0"},
      {0.56f, "0.56"},
      {std::nextafter(0.56f, 0.0f), "0.559999943"},
      {sixSteps, "0.179999992"},
      {1.0f / 3.0f, "0.333333343"},
      {-1.0f / 3.0f, "-0.333333343"},
      {1234567.0f, "1234567.0"},
      {12345678.0f, "12345678.0"},
      {123456792.0f, "123456792.0"},
      {1e7f, "1E+07"},
      {16777216.0f, "16777216.0"},
      {1e20f, "1E+20"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {1e-7f, "1E-07"},
      {9999999.0f, "9999999.0"},
      {FLT_MAX, "3.40282347E+38"},
      {FLT_TRUE_MIN, "1.401298E-45"},
  };
  for (const auto& c : floats) {
    EXPECT_EQ(engine::FloatText(c.in), c.out) << c.out;
    // Reading the text back must give an equal float. Negative zero passes because it compares
    // equal to 0.0.
    EXPECT_EQ(std::strtof(engine::FloatText(c.in).c_str(), nullptr), c.in) << c.out;
  }
  struct DoubleCase {
    double in;
    const char* out;
  };
  // The same scheme with fifteen and seventeen digits: 1e14 is still plain and 1e15 takes an
  // exponent. The float 0.1f widened to double shows the digits it really holds, which is why
  // floats need a function of their own.
  const DoubleCase doubles[] = {
      {0.0, "0.0"},
      {2.0, "2.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.1 + 0.7, "0.79999999999999993"},
      {1e14, "100000000000000.0"},
      {1e15, "1E+15"},
      {1e21, "1E+21"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {-1e-7, "-1E-07"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {DBL_MAX, "1.7976931348623157E+308"},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(engine::DoubleText(c.in), c.out) << c.out;
    EXPECT_EQ(std::strtod(engine::DoubleText(c.in).c_str(), nullptr), c.in) << c.out;
  }
}

// The remote values' texts keep the standard library's plain layout; the native library is the
// reference, over fixed cases and a spread of random doubles and floats.
TEST(JsonNumberText, PlainTextMatchesTheStandardLibrarysShortestForm) {
  // The parameter is auto so that a float reaches the float overload; widened to double, 0.1f
  // would give many more digits. to_chars writes no terminator, so the string is built up to the
  // returned end pointer.
  auto reference = [](auto value) {
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  };
  const double doubles[] = {0.0,
                            -0.0,
                            0.1,
                            7.5,
                            -2.25,
                            25.0,
                            1e-7,
                            1.5e20,
                            123456.789,
                            1e15,
                            1e16,
                            1e21,
                            9007199254740993.0,
                            1.8446744073709552e19,
                            5e-324,
                            DBL_MAX,
                            0.001,
                            100.5,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double d : doubles) EXPECT_EQ(engine::PlainNumberText(d), reference(d)) << reference(d);
  const float floats[] = {0.0f, 0.1f, 1e-7f, 3.4e38f, 16777217.0f, 1e10f, 0.3f, -12.5f};
  for (float f : floats) EXPECT_EQ(engine::PlainNumberText(f), reference(f)) << reference(f);
  // A fixed seed gives the same generator sequence in every run, so a failure can be repeated.
  std::mt19937_64 random(42);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double d = 0.0;
    // Random bits taken as a double cover every exponent, including subnormals and infinities,
    // which random decimal values would rarely reach.
    std::memcpy(&d, &bits, sizeof d);
    if (std::isnan(d)) continue;
    ASSERT_EQ(engine::PlainNumberText(d), reference(d)) << reference(d);
    // The float is a whole number below one million times a power of two from 2^-40 to 2^39. Such
    // a number fits a float's 24-bit significand, so the cast loses nothing.
    const float f =
        static_cast<float>(std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 80) - 40));
    ASSERT_EQ(engine::PlainNumberText(f), reference(f)) << reference(f);
  }
}

// JSON has no spelling for NaN or infinity, so 0.0 keeps the document readable and the log line
// records the loss. A bad array element is reported without a name, even when the array itself is
// the value of a named member.
TEST(JsonWriter, NonFiniteNumbersBecomeZeroWithAnErrorLine) {
  engine::LogCapture capture;
  JsonWriter w(JsonWriter::Style::Compact);
  w.BeginObject();
  w.Key("secondsPlayed").Float(std::numeric_limits<float>::quiet_NaN());
  w.Key("ratio").Double(-std::numeric_limits<double>::infinity());
  w.Key("list").BeginArray().Float(std::numeric_limits<float>::infinity()).EndArray();
  w.EndObject();
  EXPECT_EQ(w.Text(), R"({"secondsPlayed":0.0,"ratio":0.0,"list":[0.0]})");
  auto errors = capture.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "JsonWriter: member \"secondsPlayed\" is not a finite number, written as 0.0");
  EXPECT_EQ(errors[1], "JsonWriter: member \"ratio\" is not a finite number, written as 0.0");
  EXPECT_EQ(errors[2], "JsonWriter: an array element or top-level value is not a finite number, written as 0.0");
}

TEST(JsonWriter, CompactAndIndentedNestingAndEmptyContainers) {
  // One function feeds both styles, so the two expected texts differ in layout alone.
  auto write = [](JsonWriter& w) {
    w.BeginObject();
    // This is 2^53 + 1, which a double cannot hold; passing through one would print a final 2.
    w.Key("big").Int64(9007199254740993LL);
    w.Key("min").Int(std::numeric_limits<std::int32_t>::min());
    w.Key("empty").BeginObject().EndObject();
    w.Key("rows").BeginArray().BeginArray().EndArray().BeginArray().Int(1).Null().EndArray().EndArray();
    // Raw text is copied in unchanged, so it stays on one line even in the indented layout. Empty
    // containers also stay closed up as {} and [].
    w.Key("raw").RawValue(R"({"a":1})");
    w.EndObject();
  };
  JsonWriter compact(JsonWriter::Style::Compact);
  write(compact);
  EXPECT_EQ(compact.Text(),
            R"({"big":9007199254740993,"min":-2147483648,"empty":{},"rows":[[],[1,null]],"raw":{"a":1}})");
  JsonWriter indented;
  write(indented);
  EXPECT_EQ(indented.Text(),
            "{\n  \"big\": 9007199254740993,\n  \"min\": -2147483648,\n  \"empty\": {},\n"
            "  \"rows\": [\n    [],\n    [\n      1,\n      null\n    ]\n  ],\n"
            "  \"raw\": {\"a\":1}\n}");
}

TEST(JsonWriter, StructuralMistakesThrow) {
  {
    JsonWriter w;
    w.BeginObject();
    EXPECT_THROW(w.Int(1), std::logic_error);  // no member name
  }
  {
    JsonWriter w;
    EXPECT_THROW(w.Key("x"), std::logic_error);  // not in an object
    // The rejected Key must leave the writer usable, since this array is opened on the same one.
    w.BeginArray();
    EXPECT_THROW(w.EndObject(), std::logic_error);
  }
  {
    JsonWriter w;
    // The key "a" is still waiting for its value, so neither another key nor the end of the object
    // is allowed.
    w.BeginObject().Key("a");
    EXPECT_THROW(w.Key("b"), std::logic_error);
    EXPECT_THROW(w.EndObject(), std::logic_error);
  }
  {
    JsonWriter w;
    w.Int(1);
    EXPECT_TRUE(w.Complete());
    EXPECT_THROW(w.Int(2), std::logic_error);  // one document, one value
  }
}
