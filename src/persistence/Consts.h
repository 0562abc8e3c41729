/*
 * Gives each mode id, grid element type and configuration key a single compile-time spelling, so a
 * mistyped constant name fails to build where a mistyped string would not. The constants are plain
 * character pointers: == between two of them compares addresses, so compare the text instead, for
 * example through std::string_view. They are static constexpr members and therefore implicitly
 * inline, which lets several source files include the header without duplicate definitions.
 */
#pragma once
// The game's constant identifiers: mode and seasonal-event ids, type ids of the unique grid
// elements, and the remote-configuration key names.
#include <array>

namespace game {

struct Consts final {
  // Mode ids, also used as seasonal-event ids.
  struct Modes final {
    // The default id is the text "none", so a check for an empty string does not recognise it.
    static constexpr const char* DEFAULT = "none";
    static constexpr const char* HALLOWEEN_2020 = "halloween_2020";
    static constexpr const char* CHRISTMAS_2020 = "christmas_2020";
    static constexpr const char* REMASTER = "remaster";
  };

  // Type ids of the unique grid elements. The infinity block's constant is INFINITY_GE because
  // INFINITY is the floating-point macro of <cmath>.
  struct Types final {
    static constexpr const char* PUMPKIN_GE = "pumpkin";
    static constexpr const char* SNOWMAN_GE = "snowman";
    static constexpr const char* SNOWMAN_PART_ID = "snowman_part_id";
    static constexpr const char* INFINITY_GE = "infinity";
  };

  // Remote-configuration keys.
  struct Keys final {
    static constexpr const char* TURN_TIME = "turn_time";
    static constexpr const char* CHANCE_TO_CREATE_GROUP = "chance_to_create_group";
    // This key is absent from ALL although the keys directly before and after it are there, so
    // code that walks ALL does not meet it.
    static constexpr const char* CHANCE_TO_CREATE_CONNECTION = "chance_to_create_connection";
    static constexpr const char* MAX_GROUPS_COUNT = "max_groups_count";
    static constexpr const char* MAX_CONNECTIONS_PER_GROUP = "max_connections_per_group";
    static constexpr const char* FREE_COINS_TIMER = "free_coins_timer";
    static constexpr const char* REWARD_VIDEO_TIMER = "reward_video_timer";
    static constexpr const char* REWARD_VIDEO_COIN_VALUE = "reward_video_coin_value";
    static constexpr const char* CONTINUE_GAME_COIN_COST = "continue_game_coin_cost";
    static constexpr const char* CHANCE_OF_STAR_INCREASE = "chance_of_star_increase";
    static constexpr const char* CHANCE_OF_COIN_INCREASE = "chance_of_coin_increase";
    static constexpr const char* CHANCE_OF_COIN = "chance_of_coin";
    static constexpr const char* ABILITY_BONUS_TIME_COIN_COST = "ability_bonus_time_coin_cost";
    static constexpr const char* ABILITY_SCISSORS_COIN_COST = "ability_scissors_coin_cost";
    static constexpr const char* ABILITY_BOMB_COIN_COST = "ability_bomb_coin_cost";
    static constexpr const char* GAMEPLAY_REWARD_VIDEO_TYPE = "gameplay_reward_video_type";
    static constexpr const char* GAINED_REWARD_MERGE_INCREASE = "gained_reward_merge_increase";
    static constexpr const char* GAINED_REWARD_CLAIM_WINDOW_TYPE = "gained_reward_claim_window_type";
    // This key and the four pumpkin keys after it have upper-case text, unlike the rest. String
    // comparison is case-sensitive, so "ad_break_interval" would be a different key.
    static constexpr const char* AD_BREAK_INTERVAL = "AD_BREAK_INTERVAL";
    static constexpr const char* PUMPKIN_SPAWN_CHANCE = "PUMPKIN_SPAWN_CHANCE";
    static constexpr const char* MAX_PUMPKINS_AT_ONCE = "MAX_PUMPKINS_AT_ONCE";
    static constexpr const char* VALUE_TO_GROW_PUMPKIN = "VALUE_TO_GROW_PUMPKIN";
    static constexpr const char* VALUE_OF_PUMPKIN_REWARD = "VALUE_OF_PUMPKIN_REWARD";
    static constexpr const char* CURRENT_SEASONAL_EVENT_ID = "current_seasonal_event_id";
    static constexpr const char* DIFFICULTY_SETTINGS = "difficulty_settings";
    static constexpr const char* CHRISTMAS_SUMM_MERGES = "christmas_summ_merges";
    static constexpr const char* COST_OF_MEDIUM_MODE = "cost_of_medium_mode";
    static constexpr const char* COST_OF_HARD_MODE = "cost_of_hard_mode";
    static constexpr const char* COST_OF_INFINITY_MODE = "cost_of_infinity_mode";
    // A key declared here does not join ALL by itself. The array size 8 is written out: a ninth
    // entry without raising it does not compile, and a size larger than the list would leave null
    // pointers at the end.
    static constexpr const char* GAME_CONFIG = "game_config";

    // The keys whose values are listed together (eight of the above, in this order).
    static constexpr std::array<const char*, 8> ALL = {
        TURN_TIME,        CHANCE_TO_CREATE_GROUP, MAX_GROUPS_COUNT,        MAX_CONNECTIONS_PER_GROUP,
        FREE_COINS_TIMER, REWARD_VIDEO_TIMER,     CONTINUE_GAME_COIN_COST, GAMEPLAY_REWARD_VIDEO_TYPE,
    };
  };
};

}  // namespace game
