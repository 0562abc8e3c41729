#pragma once
// Owns the profile's application-wide objects (Profile, Coins, ProfileUtils, Settings) and makes
// them current for its lifetime. The application holds one for the whole run; a test makes a new
// one for every simulated run of the game. Nothing is read until first use, so the start-up
// upkeep can still move older stored settings into the profile before Coins reads its balance.
//
// Needs a current engine::DataDirectory (the profile's folder), engine::SettingsStore (the ads
// switch) and, optionally, engine::Clock (dates; the system clock otherwise).
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "persistence/ProfileUtils.h"
#include "persistence/Settings.h"
#include "platform/core/Current.h"

namespace game {

class ProfileContext final {
 public:
  ProfileContext() = default;
  ProfileContext(const ProfileContext&) = delete;
  ProfileContext& operator=(const ProfileContext&) = delete;

  Profile& GetProfile() { return *_profile; }
  Coins& GetCoins() { return *_coins; }
  ProfileUtils& GetProfileUtils() { return *_profileUtils; }
  Settings& GetSettings() { return *_settings; }

 private:
  // Declared in dependency order, so they are uninstalled in the reverse one.
  engine::ScopedCurrent<Profile> _profile;
  engine::ScopedCurrent<Coins> _coins;
  engine::ScopedCurrent<ProfileUtils> _profileUtils;
  engine::ScopedCurrent<Settings> _settings;
};

}  // namespace game
