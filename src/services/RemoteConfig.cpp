/*
 * Answers tuning questions by converting what the remote service holds for a key into an int, a
 * float or text. The accessors go through Get(), whose first call registers the defaults and then
 * starts the fetch, so a default is in place before a value is read. The completion arrives
 * through Update(): it passes the cohort to the advertising SDK and then releases the actions that
 * were waiting. Prices and rewards take one more step, which swaps an out-of-range value for a
 * fixed default.
 */
#include "services/RemoteConfig.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "persistence/Consts.h"
#include "services/ResourceText.h"

namespace game {

using engine::Log;

// The key of the cohort sent to the advertising SDK; the other keys are Consts::Keys.
constexpr const char* COHORT_NAME = "cohort_name";
using keys = Consts::Keys;

RemoteConfig::RemoteConfig(engine::IRemoteConfigService& service, engine::IAdsSdk* sdk)
    : _service(service), _sdk(sdk) {}

RemoteConfig& RemoteConfig::Get() {
  RemoteConfig& config = engine::Current<RemoteConfig>::Get();
  config.EnsureInitialized();
  return config;
}

namespace {
// A missing document becomes an empty text instead of a failure, so the other defaults are still
// registered.
std::string ResourceDocument(const char* path) {
  if (auto text = resource_text::Read(path)) return *text;
  Log::ErrorF("remote config: the resource {} is missing; its default is empty", path);
  return std::string();
}
}  // namespace

// The registered type need not match the accessor's: REWARD_VIDEO_TIMER is stored as a float and
// read by Int, PUMPKIN_SPAWN_CHANCE is stored as an int and read by Float. Both work because those
// readers go through DoubleValue. The prices and rewards are repeated as fallbacks in
// AMOUNT_RANGES, so change both places together.
std::vector<engine::RemoteConfigDefault> RemoteConfig::BuildDefaults() {
  using engine::RemoteConfigDefault;
  return {
      {COHORT_NAME, std::string("default")},
      {keys::TURN_TIME, std::int32_t{18}},
      {keys::CHANCE_TO_CREATE_GROUP, 30.0f},
      {keys::MAX_GROUPS_COUNT, std::int32_t{3}},
      {keys::MAX_CONNECTIONS_PER_GROUP, std::int32_t{3}},
      {keys::FREE_COINS_TIMER, 600.0f},
      {keys::REWARD_VIDEO_TIMER, 120.0f},
      {keys::REWARD_VIDEO_COIN_VALUE, std::int32_t{25}},
      {keys::CONTINUE_GAME_COIN_COST, std::int32_t{100}},
      {keys::CHANCE_OF_STAR_INCREASE, std::int32_t{10}},
      {keys::CHANCE_OF_COIN_INCREASE, std::int32_t{40}},
      {keys::CHANCE_OF_COIN, std::int32_t{90}},
      {keys::ABILITY_BONUS_TIME_COIN_COST, std::int32_t{30}},
      {keys::ABILITY_SCISSORS_COIN_COST, std::int32_t{40}},
      {keys::ABILITY_BOMB_COIN_COST, std::int32_t{80}},
      {keys::GAMEPLAY_REWARD_VIDEO_TYPE, std::string("timed")},
      {keys::GAINED_REWARD_MERGE_INCREASE, 0.03},
      {keys::GAINED_REWARD_CLAIM_WINDOW_TYPE, std::string("hidden")},
      {keys::AD_BREAK_INTERVAL, std::int32_t{1}, true},
      {keys::PUMPKIN_SPAWN_CHANCE, std::int32_t{40}},
      {keys::MAX_PUMPKINS_AT_ONCE, std::int32_t{4}},
      {keys::VALUE_TO_GROW_PUMPKIN, std::int32_t{7}},
      {keys::VALUE_OF_PUMPKIN_REWARD, std::int32_t{4}},
      {keys::COST_OF_MEDIUM_MODE, std::int32_t{20}},
      {keys::COST_OF_HARD_MODE, std::int32_t{40}},
      {keys::COST_OF_INFINITY_MODE, std::int32_t{0}},
      {keys::CURRENT_SEASONAL_EVENT_ID, std::string("none")},
      {keys::DIFFICULTY_SETTINGS, ResourceDocument("difficulty_settings")},
      {keys::GAME_CONFIG, ResourceDocument("configs/default")},
  };
}

void RemoteConfig::EnsureInitialized() {
  if (_initialized) return;
  // Set before the work below, so that a call coming back through Get() while the defaults are
  // registered or the fetch starts does not initialise a second time.
  _initialized = true;
  _service.SetDefaults(BuildDefaults());
  FetchDataAsync();
}

void RemoteConfig::FetchDataAsync() {
  RemoteConfig& config = engine::Current<RemoteConfig>::Get();
  if (config._fetchStarted) return;  // one fetch per run
  config._fetchStarted = true;
  config._service.FetchAndActivate([](engine::FetchStatus status) { RemoteConfig::FetchComplete(status); });
}

void RemoteConfig::FetchComplete(engine::FetchStatus status) {
  (void)status;  // success, failure and cancellation are handled alike
  // The callback captures no instance, so it is looked up again here. A completion that arrives
  // when no instance is current is dropped.
  RemoteConfig* config = engine::Current<RemoteConfig>::TryGet();
  if (config == nullptr) return;
  const std::string cohort = config->Value(COHORT_NAME).StringValue();
  if (config->_sdk != nullptr) config->_sdk->SetExtraData("keywords", cohort);
  // Set before the waiting actions run: an action that calls WhenFetched itself then has its new
  // action run at once, instead of queued after the list was already taken.
  config->_fetchCompleted = true;
  std::vector<std::function<void()>> waiting;
  // The member is emptied before the loop, so a repeated FetchComplete finds nothing left to run,
  // and the loop does not walk a list that an action could change.
  waiting.swap(config->_whenFetched);
  for (auto& action : waiting) action();
}

void RemoteConfig::WhenFetched(std::function<void()> action) {
  RemoteConfig& config = Get();  // the first use starts the fetch
  // Tested after Get(), so a fetch that completes during that very call is noticed and the action
  // is not left waiting.
  if (config._fetchCompleted) {
    action();
    return;
  }
  config._whenFetched.push_back(std::move(action));
}

void RemoteConfig::Update() {
  // Like every member, the first call runs the one-time initialisation.
  if (engine::Current<RemoteConfig>::TryGet() == nullptr) return;
  Get()._service.DispatchCompletions();
}

engine::RemoteConfigValue RemoteConfig::Value(const char* key) { return _service.GetValue(key); }

std::int32_t RemoteConfig::ToInt(double value) {
  // NaN compares false with both limits, so without this test it would reach the cast at the end.
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  // Casting a double outside the int32 range is undefined behaviour, so the limits are tested
  // first. For example, -2.9 becomes -2, and 3000000000 becomes 2147483647.
  if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(whole);
}

float RemoteConfig::ToFloat(double value) {
  if (std::isnan(value)) return 0.0f;
  // Infinities also compare beyond the limit, so the result is finite for any input: 1e300 gives
  // the largest float, about 3.4e38.
  constexpr double limit = static_cast<double>(std::numeric_limits<float>::max());
  if (value > limit) return std::numeric_limits<float>::max();
  if (value < -limit) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

std::int32_t RemoteConfig::ParseInt(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
  if (begin < end && text[begin] == '+') ++begin;
  std::int32_t number = 0;
  const auto result = std::from_chars(text.data() + begin, text.data() + end, number);
  // The number must use up all the trimmed text: " 12 " gives 12, but "12a" gives 0. Overflow
  // gives 0 too, so "3000000000" does not saturate as it would in ToInt.
  if (begin == end || result.ec != std::errc() || result.ptr != text.data() + end) return 0;
  return number;
}

int RemoteConfig::Int(const char* key) { return ToInt(Get().Value(key).DoubleValue()); }

namespace {

// Prices, costs and coin amounts, each with the range a sound configuration keeps to and its
// registered default. A value outside would mint or drain coins: a negative price pays the
// player at every purchase, a huge reward fills the balance. Checked at every read, whichever
// service delivered the value, and answered with the default.
struct AmountRange {
  const char* key;
  int minimum;
  int maximum;
  // Handed out without a range check of its own, so it has to lie between minimum and maximum
  // itself.
  int fallback;
};
constexpr int MAX_PRICE = 1000000;
constexpr int MAX_REWARD = 10000;
const AmountRange AMOUNT_RANGES[] = {
    {keys::REWARD_VIDEO_COIN_VALUE, 0, MAX_REWARD, 25},
    // At least one coin: a free continue would let a lost game go on for ever.
    {keys::CONTINUE_GAME_COIN_COST, 1, MAX_PRICE, 100},
    {keys::ABILITY_BONUS_TIME_COIN_COST, 0, MAX_PRICE, 30},
    {keys::ABILITY_SCISSORS_COIN_COST, 0, MAX_PRICE, 40},
    {keys::ABILITY_BOMB_COIN_COST, 0, MAX_PRICE, 80},
    {keys::VALUE_OF_PUMPKIN_REWARD, 0, MAX_REWARD, 4},
    {keys::COST_OF_MEDIUM_MODE, 0, MAX_PRICE, 20},
    {keys::COST_OF_HARD_MODE, 0, MAX_PRICE, 40},
    {keys::COST_OF_INFINITY_MODE, 0, MAX_PRICE, 0},
};

// Each key passed to Amount needs a row in the table above; a key without one is a programming
// error and throws.
const AmountRange& RangeOf(const char* key) {
  for (const AmountRange& range : AMOUNT_RANGES) {
    // The string_view makes this a comparison of characters; two plain const char* would be
    // compared by address.
    if (std::string_view(range.key) == key) return range;
  }
  throw std::logic_error(std::string("no range for the remote key ") + key);
}

}  // namespace

// A bomb cost of -5 lies below 0 and gives 80; a continue cost of 0 lies below its minimum of 1
// and gives 100. The limits themselves are accepted. The value is replaced, not clamped, so a
// price of 2000000 gives the default and not 1000000.
int RemoteConfig::Amount(const char* key) {
  const int value = Int(key);
  // Looked up even when the value is good, so a key without a row throws at its first read and not
  // only once a bad value turns up.
  const AmountRange& range = RangeOf(key);
  if (value >= range.minimum && value <= range.maximum) return value;
  // Once per key and value: prices are read every frame by the screens that show them.
  if (Get()._reportedOutOfRange.insert(std::string(key) + "=" + std::to_string(value)).second) {
    Log::ErrorF("remote config: the value of \"{}\" ({}) is out of range ({} to {}); the default is kept", key, value,
                range.minimum, range.maximum);
  }
  return range.fallback;
}
float RemoteConfig::Float(const char* key) { return ToFloat(Get().Value(key).DoubleValue()); }
std::string RemoteConfig::Text(const char* key) { return Get().Value(key).StringValue(); }

float RemoteConfig::GetFreeCoinsTimer() { return Float(keys::FREE_COINS_TIMER); }
// Int drops a fraction, so a remote 90.5 is read as 90.
int RemoteConfig::GetRewardVideoTimer() { return Int(keys::REWARD_VIDEO_TIMER); }
int RemoteConfig::GetRewardVideoCoinValue() { return Amount(keys::REWARD_VIDEO_COIN_VALUE); }
int RemoteConfig::GetContinueGameCoinCost() { return Amount(keys::CONTINUE_GAME_COIN_COST); }
int RemoteConfig::GetChanceOfStarIncrease() { return Int(keys::CHANCE_OF_STAR_INCREASE); }
int RemoteConfig::GetChanceOfCoinIncrease() { return Int(keys::CHANCE_OF_COIN_INCREASE); }
int RemoteConfig::GetChanceOfCoin() { return Int(keys::CHANCE_OF_COIN); }
int RemoteConfig::CostOfBonusTimeAbility() { return Amount(keys::ABILITY_BONUS_TIME_COIN_COST); }
int RemoteConfig::CostOfScissorsAbility() { return Amount(keys::ABILITY_SCISSORS_COIN_COST); }
int RemoteConfig::CostOfBombAbility() { return Amount(keys::ABILITY_BOMB_COIN_COST); }
std::string RemoteConfig::RewardedVideoType() { return Text(keys::GAMEPLAY_REWARD_VIDEO_TYPE); }
float RemoteConfig::GainedRewardIncrease() { return Float(keys::GAINED_REWARD_MERGE_INCREASE); }
std::string RemoteConfig::GainedRewardPanelType() { return Text(keys::GAINED_REWARD_CLAIM_WINDOW_TYPE); }

// Read as text and parsed as a whole, unlike the other integer settings: the text "2.5" gives 0
// here, while ToInt would cut 2.5 to 2. Callers have to expect 0 for unreadable text, and each
// call writes a log line.
int RemoteConfig::AdBreakInterval() {
  const std::string text = Text(keys::AD_BREAK_INTERVAL);
  Log::Info(text);
  return ParseInt(text);
}

float RemoteConfig::GetPumpkinSpawnChance() { return Float(keys::PUMPKIN_SPAWN_CHANCE); }
int RemoteConfig::MaxPumpkinsAtOnce() { return Int(keys::MAX_PUMPKINS_AT_ONCE); }
int RemoteConfig::TurnsToGrowPumpkin() { return Int(keys::VALUE_TO_GROW_PUMPKIN); }
int RemoteConfig::GetValueOfPumpkinReward() { return Amount(keys::VALUE_OF_PUMPKIN_REWARD); }
int RemoteConfig::GetCostOfMediumMode() { return Amount(keys::COST_OF_MEDIUM_MODE); }
int RemoteConfig::GetCostOfHardMode() { return Amount(keys::COST_OF_HARD_MODE); }
int RemoteConfig::GetCostOfInfinityMode() { return Amount(keys::COST_OF_INFINITY_MODE); }

std::string RemoteConfig::GetCurrentSeasonalEventId() {
  const std::string id = Text(keys::CURRENT_SEASONAL_EVENT_ID);
  // Seasonal events are not wired to the remote value; callers get the text as it stands.
  Log::Warning("GetCurrentSeasonalEventId is not implemented; returning the remote text");
  return id;
}

// The document is passed on as raw text with no check of its form, so the caller has to cope with
// an empty or malformed one. The same holds for GetGameConfig.
std::string RemoteConfig::GetDifficultySettings() { return Text(keys::DIFFICULTY_SETTINGS); }
std::string RemoteConfig::GetGameConfig() { return Text(keys::GAME_CONFIG); }
int RemoteConfig::GetValueChristmasSummMerges() { return Int(keys::CHRISTMAS_SUMM_MERGES); }

}  // namespace game
