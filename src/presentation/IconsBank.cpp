/*
 * Fills an icon bank from a JSON document and answers sprite lookups from it. Load reads four
 * optional lists through the helpers and skips entries it can't use, so one bad entry doesn't cost
 * the rest. Instance picks the bank callers share, and the getters return nullopt when nothing
 * matches, but an empty string when the entry found had no sprite text.
 */
#include "presentation/IconsBank.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "presentation/AssetDocument.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Integers are cast straight to RewardType, so the enum's values are part of the document format;
// names must match exactly, including case.
std::optional<RewardType> RewardTypeFrom(const Json& value) {
  if (value.is_number_integer()) {
    const int n = value.get<int>();
    if (n >= 0 && n <= 3) return static_cast<RewardType>(n);
    return std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  const std::string name = value.get<std::string>();
  if (name == "Coins") return RewardType::Coins;
  if (name == "BonusTime") return RewardType::BonusTime;
  if (name == "Scissors") return RewardType::Scissors;
  if (name == "Bomb") return RewardType::Bomb;
  return std::nullopt;
}

std::string SpriteOf(const Json& item) {
  auto it = item.find("sprite");
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Null for a missing list and for one that isn't an array, so Load passes over both without a log
// line.
const Json* ListOf(const Json& document, const char* name) {
  auto it = document.find(name);
  return it != document.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

IconsBank IconsBank::Load(const std::string& resourcePath) {
  IconsBank bank;
  auto document = LoadAssetDocument(resourcePath);
  if (!document) return bank;
  if (const Json* list = ListOf(*document, "rewardSprites")) {
    for (const Json& item : *list) {
      if (!item.is_object()) continue;
      auto type = item.contains("id") ? RewardTypeFrom(item["id"]) : std::nullopt;
      if (!type) {
        engine::Log::ErrorF("Icon bank {0}: a reward icon of an unknown type is skipped", resourcePath);
        continue;
      }
      bank.rewardSprites.push_back({*type, SpriteOf(item)});
    }
  }
  if (const Json* list = ListOf(*document, "coinSprites")) {
    for (const Json& item : *list) {
      // An object without a sprite still takes a place, because GetCoinsSprite picks by position;
      // an entry that isn't an object takes none, and later icons move up.
      if (item.is_object()) bank.coinSprites.push_back({SpriteOf(item)});
    }
  }
  if (const Json* list = ListOf(*document, "numberSprites")) {
    for (const Json& item : *list) {
      if (item.is_object()) bank.numberSprites.push_back({SpriteOf(item)});
    }
  }
  if (const Json* list = ListOf(*document, "keySprites")) {
    for (const Json& item : *list) {
      if (!item.is_object() || !item.contains("key") || !item["key"].is_string()) continue;
      bank.keySprites.push_back({item["key"].get<std::string>(), SpriteOf(item)});
    }
  }
  return bank;
}

IconsBank& IconsBank::Instance() {
  // Checked on every call, so a bank installed later takes over from the shared one.
  if (IconsBank* current = engine::Current<IconsBank>::TryGet()) return *current;
  // Without an application context (tools), one bank for the run.
  static std::once_flag loaded;
  static std::unique_ptr<IconsBank> shared;
  // Runs once even if several threads arrive together; if the document can't be read, the shared
  // bank stays empty for the run.
  std::call_once(loaded, [] { shared = std::make_unique<IconsBank>(Load()); });
  return *shared;
}

std::optional<std::string> IconsBank::GetSpriteByKey(const std::string& key) const {
  // With duplicate keys the first in document order wins.
  auto it = std::find_if(keySprites.begin(), keySprites.end(), [&key](const KeySprite& s) { return s.key == key; });
  if (it == keySprites.end()) return std::nullopt;
  return it->sprite;
}

std::optional<std::string> IconsBank::GetRewardSprite(RewardType id) const {
  auto it =
      std::find_if(rewardSprites.begin(), rewardSprites.end(), [id](const RewardTypeSprite& s) { return s.id == id; });
  if (it == rewardSprites.end()) return std::nullopt;
  return it->sprite;
}

std::optional<std::string> IconsBank::GetCoinsSprite(int id) const {
  if (coinSprites.empty()) return std::nullopt;
  const int count = static_cast<int>(coinSprites.size());
  int index = id % count;
  // The remainder keeps the sign of id: with 5 icons, 7 gives 2, while -1 gives -1 and becomes 4,
  // the last icon.
  if (index < 0) index += count;
  return coinSprites[static_cast<std::size_t>(index)].sprite;
}

}  // namespace game
