#pragma once
// The icons of the reward screens: one per reward kind, the coin icons by size, and icons by
// key ("target_20" is the goal icon). Loaded once from "icons_bank_default".
#include <optional>
#include <string>
#include <vector>

#include "rewards/RewardType.h"

namespace game {

// A reward kind with its icon, as the reward panels list them.
struct SpriteEntry {
  RewardType id = RewardType::Coins;
  std::string sprite;
};

class IconsBank final {
 public:
  static constexpr const char* RESOURCE = "icons_bank_default";

  struct RewardTypeSprite {
    RewardType id = RewardType::Coins;
    std::string sprite;
  };
  struct CoinSprite {
    std::string sprite;
  };
  struct NumberSprite {
    std::string sprite;
  };
  struct KeySprite {
    std::string key;
    std::string sprite;
  };

  std::vector<RewardTypeSprite> rewardSprites;
  std::vector<CoinSprite> coinSprites;
  std::vector<NumberSprite> numberSprites;
  std::vector<KeySprite> keySprites;

  // The application's bank: the current one if installed, else loaded on first use and kept.
  static IconsBank& Instance();
  // Reads a bank document; an unreadable one gives an empty bank (and a log line).
  static IconsBank Load(const std::string& resourcePath = RESOURCE);

  std::optional<std::string> GetSpriteByKey(const std::string& key) const;
  std::optional<std::string> GetRewardSprite(RewardType id) const;
  // The coin icon at id modulo the number of coin icons (negative ids count from the end).
  std::optional<std::string> GetCoinsSprite(int id) const;
};

}  // namespace game
