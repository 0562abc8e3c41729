#include "sim/GameRecord.h"

#include <nlohmann/json.hpp>

namespace game::sim {

std::string GameRecord::ToJsonLine() const {
  nlohmann::ordered_json j;
  j["game"] = game;
  j["seed"] = seed;
  j["config"] = config;
  j["level"] = level;
  j["bot"] = bot;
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
  if (!detail.empty()) j["detail"] = detail;
  return j.dump();
}

std::optional<GameRecord> GameRecord::FromJsonLine(const std::string& line, std::string* error) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error != nullptr) *error = "not a JSON object";
    return std::nullopt;
  }
  try {
    GameRecord r;
    r.game = j.value("game", 0L);
    r.seed = j.value("seed", std::uint64_t{0});
    r.config = j.value("config", std::string("default"));
    r.level = j.value("level", std::string());
    r.bot = j.value("bot", std::string());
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
    return r;
  } catch (const nlohmann::json::exception& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace game::sim
