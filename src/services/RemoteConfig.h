#pragma once
// The tuning values that can be changed remotely without a release: spawn chances, coin
// costs, timers, ad-break spacing and the two tuning documents.
//
// Every accessor asks the remote configuration service at each call (nothing is cached here),
// so a value activated by the fetch is seen by the next call. The first use of any accessor
// registers the defaults and starts the one fetch of the run. The fetch's completion runs on
// the main thread from Update(), which the frame loop calls once a frame.
//
// The static calls go to the current instance (see Current<T>).
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/AdsSdk.h"
#include "platform/services/RemoteConfigService.h"

namespace game {

class RemoteConfig final {
 public:
  // `sdk` receives the cohort as targeting data once the fetch completes (may be null).
  explicit RemoteConfig(engine::IRemoteConfigService& service, engine::IAdsSdk* sdk = nullptr);

  static float GetFreeCoinsTimer();
  static int GetRewardVideoTimer();
  static int GetRewardVideoCoinValue();
  static int GetContinueGameCoinCost();
  static int GetChanceOfStarIncrease();
  static int GetChanceOfCoinIncrease();
  static int GetChanceOfCoin();
  static int CostOfBonusTimeAbility();
  static int CostOfScissorsAbility();
  static int CostOfBombAbility();
  static std::string RewardedVideoType();
  static float GainedRewardIncrease();
  static std::string GainedRewardPanelType();
  static int AdBreakInterval();
  static float GetPumpkinSpawnChance();
  static int MaxPumpkinsAtOnce();
  static int TurnsToGrowPumpkin();
  static int GetValueOfPumpkinReward();
  static int GetCostOfMediumMode();
  static int GetCostOfHardMode();
  static int GetCostOfInfinityMode();
  static std::string GetCurrentSeasonalEventId();
  static std::string GetDifficultySettings();
  static std::string GetGameConfig();
  static int GetValueChristmasSummMerges();

  // Starts the fetch; FetchComplete follows on the main thread. Started by the first use only.
  static void FetchDataAsync();
  static void FetchComplete(engine::FetchStatus status);
  // The frame update: delivers the fetch's completion (and, being a member, initialises).
  static void Update();
  // Runs `action` once the fetch has completed (at once when it has); starts it when it has not.
  static void WhenFetched(std::function<void()> action);

  // The defaults in catalogue order (the two documents read from the resources now).
  static std::vector<engine::RemoteConfigDefault> BuildDefaults();

  // Conversions of the service's views.
  static std::int32_t ToInt(double value);                // toward zero, saturating; NaN gives 0
  static float ToFloat(double value);                     // saturating at the float range; NaN gives 0
  static std::int32_t ParseInt(const std::string& text);  // decimal; 0 when it does not parse

  bool IsInitialized() const { return _initialized; }

 private:
  static RemoteConfig& Get();  // the current instance, initialised on first use
  void EnsureInitialized();
  engine::RemoteConfigValue Value(const char* key);
  static int Int(const char* key);
  // Int, kept to the key's range: a value outside gives the default (and one error line).
  static int Amount(const char* key);
  static float Float(const char* key);
  static std::string Text(const char* key);

  engine::IRemoteConfigService& _service;
  engine::IAdsSdk* _sdk;
  bool _initialized = false;
  bool _fetchStarted = false;
  std::set<std::string> _reportedOutOfRange;  // "key=value" already logged
  bool _fetchCompleted = false;
  std::vector<std::function<void()>> _whenFetched;
};

}  // namespace game
