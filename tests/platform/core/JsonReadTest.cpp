/*
 * Checks the JSON reading layer at three levels: text to document, document value to C++ value,
 * and named members of an object. Parsing either yields a document or fills an error string, and
 * its result is compared with the JSON library's own parse for the same text. Conversions must
 * leave the target as it was when they fail, which the tests prove by giving each target a
 * recognisable value beforehand. The object reader builds on both: it takes a parsed document,
 * keeps defaults for members it cannot use, and gathers problem lines that are logged only on
 * request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

using engine::Json;
using engine::JsonObjectReader;

TEST(ParseJson, ReturnsTheDocumentOrAnErrorWithoutThrowing) {
  std::string error;
  auto ok = engine::ParseJson(R"({"b":1,"a":[true,null]})", &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->begin().key(), "b");  // member order kept
  EXPECT_TRUE(error.empty());

  // These cover text that ends too early, stray commas, a missing comma, content after the
  // document, a word that is not JSON, a number too large for a double, and a byte that is not
  // valid UTF-8. The error is cleared before each one, so a message left by the previous text
  // cannot satisfy the check.
  const char* broken[] = {
      "", "{", R"({"a":1,})", "[1 2]", "{\"a\":1} trailing", "NaN", "1e999", "\"unterminated", "\"bad \xFF utf8\""};
  for (const char* text : broken) {
    error.clear();
    EXPECT_FALSE(engine::ParseJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_FALSE(engine::ParseJson("{", nullptr));  // error pointer is optional
}

// The limit lies somewhere between the 200 levels accepted here and the 100000 refused. Refusing
// by depth matters because code that recurses once per level could run out of stack.
TEST(ParseJson, RefusesAbsurdNesting) {
  std::string deep(100000, '[');
  std::string error;
  EXPECT_FALSE(engine::ParseJson(deep + std::string(100000, ']'), &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  // Brackets inside strings do not count.
  EXPECT_TRUE(engine::ParseJson("\"" + deep + "\"", &error));
  EXPECT_TRUE(engine::ParseJson(std::string(200, '[') + std::string(200, ']'), &error));
}

// The parse builds the document the library itself would, in member order, for small and big
// objects alike (big ones take the indexed duplicate check); a repeated name keeps its first place
// and takes the last value.
TEST(ParseJson, BuildsTheSameDocumentAsTheLibrary) {
  // Names count down from m39 to m0, so insertion order differs from sorted order and a sorting
  // container would show up in the dump. The repeated m7 first had the value 32 and must now read
  // "again" at its old position.
  std::string big = "{";
  for (int i = 0; i < 40; ++i) big += "\"m" + std::to_string(39 - i) + "\":" + std::to_string(i) + ",";
  big += R"("m7":"again","m39":[1,{"x":2,"x":3}],"z":{}})";
  // Past several growths of the index: names from before it was made and from after, repeated.
  std::string bigger = "{";
  for (int i = 0; i < 300; ++i) bigger += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  bigger += R"("k3":"early","k250":"late","k0":null})";
  const std::string texts[] = {
      big,
      bigger,
      R"({"b":1,"a":[true,null,-2,18446744073709551615,0.5,"s"],"b":{"c":[]}})",
      R"([{"a":1,"a":2},[],{},"x",1e-7])",
      "\"top\"",
      "7",
  };
  // Comparing dumps checks order and values at once, since both documents are written out by the
  // same library code.
  for (const std::string& text : texts) {
    auto ours = engine::ParseJson(text, nullptr);
    ASSERT_TRUE(ours) << text;
    const Json library = Json::parse(text);
    EXPECT_EQ(ours->dump(), library.dump()) << text;
  }
}

TEST(ParseJson, RefusesMoreMembersThanTheCap) {
  std::string text = "[";
  // Each object has four members, so one object more than a quarter of the cap goes past it by one
  // to four members. Taking one object away leaves at most the cap, which must still parse.
  const std::size_t objects = engine::kMaxJsonMembers / 4 + 1;
  for (std::size_t i = 0; i < objects; ++i) text += R"({"a":1,"b":2,"c":3,"d":4},)";
  // The loop leaves a comma after the last object; it is overwritten by the closing bracket.
  text.back() = ']';
  std::string error;
  EXPECT_FALSE(engine::ParseJson(text, &error));
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
  // The piece cut off includes the comma before the last object and the closing bracket, so the
  // bracket has to be put back.
  text.resize(text.size() - std::string(R"(,{"a":1,"b":2,"c":3,"d":4}])").size());
  text += "]";
  EXPECT_TRUE(engine::ParseJson(text, &error)) << error;
}

TEST(JsonToValue, IntegersAreRangeCheckedNeverWrapped) {
  struct Case {
    const char* json;
    std::optional<std::int32_t> int32;
    std::optional<std::int64_t> int64;
  };
  // Whole doubles such as 3.0 count as integers, while 3.5 does not. The double nearest to
  // 9223372036854775807 is 2^63, one past the largest 64-bit integer, so it has to be refused
  // before any cast.
  const Case cases[] = {
      {"7", 7, 7},
      {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648LL},
      {"2147483647", 2147483647, 2147483647LL},
      {"2147483648", std::nullopt, 2147483648LL},
      {"-2147483649", std::nullopt, -2147483649LL},
      {"9223372036854775807", std::nullopt, std::numeric_limits<std::int64_t>::max()},
      {"18446744073709551615", std::nullopt, std::nullopt},
      {"3.0", 3, 3},
      {"3.5", std::nullopt, std::nullopt},
      {"2147483647.0", 2147483647, 2147483647LL},
      {"2147483648.0", std::nullopt, 2147483648LL},
      {"9.223372036854775807e18", std::nullopt, std::nullopt},  // 2^63 in a double
      {"1e300", std::nullopt, std::nullopt},
      {"\"7\"", std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Json value = Json::parse(c.json);
    // No case expects -1, so it marks a target that was not written. Wrapping 18446744073709551615
    // into 64 bits would also give -1, and there only the returned bool shows the difference.
    std::int32_t i32 = -1;
    std::string problem;
    EXPECT_EQ(engine::JsonToValue(value, i32, &problem), c.int32.has_value()) << c.json;
    EXPECT_EQ(i32, c.int32.value_or(-1)) << c.json;  // untouched on failure
    if (!c.int32) {
      EXPECT_FALSE(problem.empty()) << c.json;
    }
    std::int64_t i64 = -1;
    EXPECT_EQ(engine::JsonToValue(value, i64, nullptr), c.int64.has_value()) << c.json;
    EXPECT_EQ(i64, c.int64.value_or(-1)) << c.json;
  }
}

TEST(JsonToValue, FloatsStringsAndBools) {
  float f = -1;
  EXPECT_TRUE(engine::JsonToValue(Json::parse("0.12"), f, nullptr));
  EXPECT_EQ(f, 0.12f);
  EXPECT_TRUE(engine::JsonToValue(Json::parse("3"), f, nullptr));
  EXPECT_EQ(f, 3.0f);
  std::string problem;
  // The value fits a double but not a float, whose maximum is about 3.4e38. The 3 from the
  // previous read must survive.
  EXPECT_FALSE(engine::JsonToValue(Json::parse("1e300"), f, &problem));  // beyond float
  EXPECT_EQ(f, 3.0f);
  EXPECT_NE(problem.find("out of range"), std::string::npos);
  // JSON text cannot express NaN or infinity, so these values are built directly to reach the
  // finite check.
  EXPECT_FALSE(engine::JsonToValue(Json(std::nan("")), f, nullptr));  // built in code
  double d = 0;
  EXPECT_FALSE(engine::JsonToValue(Json(std::numeric_limits<double>::infinity()), d, nullptr));
  EXPECT_FALSE(engine::JsonToValue(Json("1.5"), d, nullptr));

  std::string s = "keep";
  EXPECT_FALSE(engine::JsonToValue(Json(nullptr), s, &problem));
  EXPECT_EQ(problem, "expected a string, found null");
  // For an optional string, null is a valid value that empties it, whereas a plain string refuses
  // null. Other kinds, such as the number 5, are refused by both.
  std::optional<std::string> maybe = "x";
  EXPECT_TRUE(engine::JsonToValue(Json(nullptr), maybe, nullptr));
  EXPECT_FALSE(maybe);
  EXPECT_TRUE(engine::JsonToValue(Json("default"), maybe, nullptr));
  EXPECT_EQ(maybe, "default");
  EXPECT_FALSE(engine::JsonToValue(Json(5), maybe, nullptr));

  bool b = false;
  EXPECT_FALSE(engine::JsonToValue(Json(1), b, &problem));
  EXPECT_EQ(problem, "expected a bool, found an integer");
}

TEST(JsonObjectReader, MissingKeepsDefaultsWrongKindsAreReported) {
  auto doc = *engine::ParseJson(R"({
    "score": 345, "mode": 7, "averageNumber": 99999999999, "extra": {"x": 1},
    "uniqueNumberMerged": [6, "seven", 8, 9.5], "groups": {}, "data": {"a": 1}
  })",
                                nullptr);
  // Failures come in two sorts. An absent member returns false silently, as chipIdCounter and
  // "absent" do, while a present member of the wrong kind or range also adds a problem line.
  JsonObjectReader reader(doc, "table_save.json");
  int score = 0, average = 3, missing = 42;
  std::string mode = "easy";
  std::vector<int> numbers{1};
  std::vector<int> groups{5};
  EXPECT_TRUE(reader.Read("score", score));
  EXPECT_FALSE(reader.Read("mode", mode));
  EXPECT_FALSE(reader.Read("averageNumber", average));
  EXPECT_FALSE(reader.Read("chipIdCounter", missing));
  // Arrays are read element by element: usable elements replace the old contents and bad ones are
  // skipped and reported by index. From [6, "seven", 8, 9.5] come 6 and 8, with problems at [1]
  // and [3], and the read still counts as successful.
  EXPECT_TRUE(reader.Read("uniqueNumberMerged", numbers));
  // With an object in place of the array there is nothing to take, so the vector keeps its 5.
  EXPECT_FALSE(reader.Read("groups", groups));
  EXPECT_NE(reader.Object("data"), nullptr);
  EXPECT_EQ(reader.Object("absent"), nullptr);

  EXPECT_EQ(score, 345);
  EXPECT_EQ(mode, "easy");
  EXPECT_EQ(average, 3);
  EXPECT_EQ(missing, 42);
  EXPECT_EQ(numbers, (std::vector<int>{6, 8}));
  EXPECT_EQ(groups, (std::vector<int>{5}));
  EXPECT_EQ(reader.Problems(),
            (std::vector<std::string>{
                "table_save.json: member \"mode\": expected a string, found an integer",
                "table_save.json: member \"averageNumber\": number 99999999999 is out of range for a 32-bit integer",
                "table_save.json: member \"uniqueNumberMerged[1]\": expected a 32-bit integer, found a string",
                "table_save.json: member \"uniqueNumberMerged[3]\": number 9.5 is not whole, expected a 32-bit integer",
                "table_save.json: member \"groups\": expected an array, found an object",
            }));
  // Capturing starts after the reads, so the comparison shows that LogProblems itself emits the
  // lines, in the order they were gathered.
  engine::LogCapture capture;
  reader.LogProblems();
  EXPECT_EQ(capture.Texts(engine::LogLevel::Error), reader.Problems());
}

TEST(JsonObjectReader, ADocumentThatIsNotAnObjectReadsNothing) {
  Json doc = Json::parse("[1,2]");
  JsonObjectReader reader(doc, "profile_save.json");
  int coins = 5;
  EXPECT_FALSE(reader.IsObject());
  EXPECT_FALSE(reader.Read("coins", coins));
  EXPECT_EQ(coins, 5);
  // One line describes the whole document; the failed Read adds no second one.
  EXPECT_EQ(reader.Problems(), std::vector<std::string>{"profile_save.json: expected an object, found an array"});
}
