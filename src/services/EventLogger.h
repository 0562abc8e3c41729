#pragma once
// Every analytics event of the game goes through here, to the advertising SDK's event log
// (which forwards it to the analytics services connected to it). Parameters are texts;
// numbers are written as their decimal digits.
//
// The static calls go to the current logger (see Current<T>); without one they do nothing.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/KeyValue.h"
#include "platform/services/AdsSdk.h"

namespace game {

class EventLogger final {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  static constexpr const char* EMPTY_NAME_WARNING =
      "Warning! You have empty, or null, event name! This is prohibited and will be ignored.";

  explicit EventLogger(engine::IAdsSdk& sdk) : _sdk(sdk) {}

  // The level being played ("tutorial", "easy", ...), named in the events that follow; the
  // application points it at the analytics service.
  using LevelSink = std::function<void(const std::string&)>;
  void SetLevelSink(LevelSink sink) { _levelSink = std::move(sink); }
  static void SetLevel(const std::string& level);

  static void Log(const std::string& eventName);
  static void LogAdEvent(const std::string& eventName);
  static void LogValue(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  static void LogValue(const std::string& eventName, const std::vector<KeyValue>& keyValues);

  static void LogRoundStart(int roundNumber, int minute);
  static void LogNumberReach(int number, int minute);
  static void LogInfinityReach(int infinityValue, int minute);
  static void LogMilestoneReach(int milestoneIndex, int minute);
  // Offered for completeness; nothing in the game sends these two.
  static void LogGameStart(const std::string& startingMode, int startingNumber, int totalGamesPlayed);
  static void LogGameOver(int turns, int reachedNumber, int earnedCoins, int minute);

  // The event names of the catalogue.
  struct Events {
    static constexpr const char* MAIN_MENU_OPEN = "main_menu_open";
    static constexpr const char* SETTINGS_MENU_OPEN = "settings_menu_open";
    static constexpr const char* SETTINGS_MENU_CLOSE = "settings_menu_close";
    static constexpr const char* PAUSE_MENU_OPEN = "pause_menu_open";
    static constexpr const char* PAUSE_MENU_CLOSE = "pause_menu_close";
    static constexpr const char* GAME_START = "game_start";
    static constexpr const char* GAME_LOAD = "game_load";
    static constexpr const char* ROUND_START = "round_start";
    static constexpr const char* ELEMENT_MERGE = "element_merge";
    static constexpr const char* MILESTONE_REACH = "milestone_reach";
    static constexpr const char* USE_BONUS_TIME = "use_bonus_time";
    static constexpr const char* USE_SCISSORS = "use_scissors";
    static constexpr const char* USE_BOMB = "use_bomb";
    static constexpr const char* USE_STAR_CROSS_EXPLOSION_ABILITY = "use_star_cross_explosion_ability";
    static constexpr const char* GAME_LOOSE = "game_loose";
    static constexpr const char* GAME_LOSE = "game_lose";
    static constexpr const char* GAME_OVER_MENU_OPEN = "game_over_menu_open";
    static constexpr const char* RATE_US_5 = "rate_us_5";
    static constexpr const char* RATE_US_FORMAT = "rate_us_{0}";    // 1-based button position
    static constexpr const char* RETENTION_PREFIX = "Retention_D";  // followed by the day
  };
  static std::string RateUsEvent(int position);
  static std::string RetentionEvent(int day);

 private:
  static void Send(const std::string& eventName, const Parameters& parameters);
  engine::IAdsSdk& _sdk;
  LevelSink _levelSink;
};

}  // namespace game
