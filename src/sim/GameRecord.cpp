/*
 * Turns the figures of one simulated game into text and back. The JSON form carries the whole
 * record and can be read again; the CSV form goes one way and is meant to sit under its header.
 * The conversions share no state beyond the record itself, so they may be called in any order. The
 * field lists are written out by hand, so a new field must be added to the JSON writer, the
 * reader, the CSV header and the CSV row alike.
 */
#include "sim/GameRecord.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game::sim {

std::string GameRecord::ToJsonLine() const {
  // The ordered variant keeps keys in the order they are assigned; the plain json type would sort
  // them by name.
  nlohmann::ordered_json j;
  j["game"] = game;
  j["seed"] = seed;
  j["config"] = config;
  j["level"] = level;
  j["bot"] = bot;
  j["ads"] = ads;
  j["score"] = score;
  j["turns"] = turns;
  j["moves"] = moves;
  // Whole milliseconds: the same text on every machine and in every library.
  j["gameSeconds"] = static_cast<double>(static_cast<long long>(gameSeconds * 1000.0 + 0.5)) / 1000.0;
  j["highestNumber"] = highestNumber;
  j["merges"] = merges;
  j["combos"] = combos;
  j["stars"] = stars;
  j["abilitiesUsed"] = abilitiesUsed;
  j["abilitiesBought"] = abilitiesBought;
  j["continuesOffered"] = continuesOffered;
  j["continuesTaken"] = continuesTaken;
  j["coinsEarned"] = coinsEarned;
  j["coinsGranted"] = coinsGranted;
  j["coinsSpent"] = coinsSpent;
  j["adsShown"] = adsShown;
  j["end"] = end;
  // Left out when empty; FromJsonLine gives a missing key an empty string, so the record still
  // reads back the same.
  if (!detail.empty()) j["detail"] = detail;
  j["scoreByTurn"] = scoreByTurn;
  // Without an indent argument dump writes no line breaks, and those inside strings are escaped.
  // The caller adds the line end, whereas ToCsvRow brings its own.
  return j.dump();
}

std::optional<GameRecord> GameRecord::FromJsonLine(const std::string& line, std::string* error) {
  // With exceptions off, malformed text comes back as a discarded value, tested below.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error != nullptr) *error = "not a JSON object";
    return std::nullopt;
  }
  try {
    GameRecord r;
    // A missing key takes the default, whose type also decides the type read, hence 0L for the
    // long fields. A key holding the wrong type, such as text for a number, throws and rejects the
    // whole line.
    r.game = j.value("game", 0L);
    r.seed = j.value("seed", std::uint64_t{0});
    r.config = j.value("config", std::string("default"));
    r.level = j.value("level", std::string());
    r.bot = j.value("bot", std::string());
    r.ads = j.value("ads", std::string());
    r.score = j.value("score", 0);
    r.turns = j.value("turns", 0);
    r.moves = j.value("moves", 0);
    r.gameSeconds = j.value("gameSeconds", 0.0);
    r.highestNumber = j.value("highestNumber", 0);
    r.merges = j.value("merges", 0);
    r.combos = j.value("combos", 0);
    r.stars = j.value("stars", 0);
    r.abilitiesUsed = j.value("abilitiesUsed", 0);
    r.abilitiesBought = j.value("abilitiesBought", 0);
    r.continuesOffered = j.value("continuesOffered", 0);
    r.continuesTaken = j.value("continuesTaken", 0);
    r.coinsEarned = j.value("coinsEarned", 0L);
    r.coinsGranted = j.value("coinsGranted", 0L);
    r.coinsSpent = j.value("coinsSpent", 0L);
    r.adsShown = j.value("adsShown", 0);
    r.end = j.value("end", std::string());
    r.detail = j.value("detail", std::string());
    r.scoreByTurn = j.value("scoreByTurn", std::vector<int>());
    return r;
  } catch (const nlohmann::json::exception& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

namespace {

// Quotes a field only when it holds a comma, quote or line break, doubling inner quotes: a "b", c
// becomes "a ""b"", c".
std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string GameRecord::CsvHeader() {
  // Same names in the same order as the fields in ToCsvRow; nothing checks that they match.
  return "game,seed,config,level,bot,ads,score,turns,moves,gameSeconds,highestNumber,merges,combos,stars,"
         "abilitiesUsed,abilitiesBought,continuesOffered,continuesTaken,coinsEarned,coinsGranted,coinsSpent,adsShown,"
         "end,detail\n";
}

std::string GameRecord::ToCsvRow() const {
  // The seconds as the line has them (whole milliseconds), so both files agree.
  const long long ms = static_cast<long long>(gameSeconds * 1000.0 + 0.5);
  // The padding keeps the zeros after the point: 61.0074 s gives 61007 ms and "61.007", not
  // "61.7".
  const std::string seconds = fmt::format("{}.{:03}", ms / 1000, ms % 1000);
  std::string row;
  for (const std::string& field : {std::to_string(game),
                                   std::to_string(seed),
                                   CsvText(config),
                                   CsvText(level),
                                   CsvText(bot),
                                   CsvText(ads),
                                   std::to_string(score),
                                   std::to_string(turns),
                                   std::to_string(moves),
                                   seconds,
                                   std::to_string(highestNumber),
                                   std::to_string(merges),
                                   std::to_string(combos),
                                   std::to_string(stars),
                                   std::to_string(abilitiesUsed),
                                   std::to_string(abilitiesBought),
                                   std::to_string(continuesOffered),
                                   std::to_string(continuesTaken),
                                   std::to_string(coinsEarned),
                                   std::to_string(coinsGranted),
                                   std::to_string(coinsSpent),
                                   std::to_string(adsShown),
                                   CsvText(end),
                                   CsvText(detail)}) {
    // The first field is a number and so never empty, which means that only it goes without a
    // comma; later empty fields still keep their column.
    row += (row.empty() ? "" : ",") + field;
  }
  return row + "\n";
}

}  // namespace game::sim
