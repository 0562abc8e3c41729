/*
 * Turns game happenings into named analytics events with text parameters and hands them to the
 * current logger's SDK. The Log methods build a name and a parameter list and pass them to Send,
 * which looks the logger up at each call; with none current, the event is dropped silently, not
 * queued. SetLevel bypasses Send and goes to a separate sink, while RateUsEvent and RetentionEvent
 * just build names for the caller.
 */
#include "services/EventLogger.h"

#include "platform/core/Current.h"
#include "platform/core/Log.h"

namespace game {

void EventLogger::Send(const std::string& eventName, const Parameters& parameters) {
  // Tested before the lookup, so an empty name is warned about even when no logger is current.
  if (eventName.empty()) {
    engine::Log::Warning(EMPTY_NAME_WARNING);
    return;
  }
  if (EventLogger* logger = engine::Current<EventLogger>::TryGet()) logger->_sdk.LogEvent(eventName, parameters);
}

void EventLogger::Log(const std::string& eventName) { Send(eventName, {}); }
void EventLogger::LogAdEvent(const std::string& eventName) { Send(eventName, {}); }

void EventLogger::LogValue(const std::string& eventName, const std::string& paramName, const std::string& paramValue) {
  Send(eventName, {{paramName, paramValue}});
}

void EventLogger::LogValue(const std::string& eventName, const std::vector<KeyValue>& keyValues) {
  Parameters parameters;
  parameters.reserve(keyValues.size());
  // The caller's order is kept, and so are repeated keys.
  for (const auto& kv : keyValues) parameters.emplace_back(kv.key, kv.value);
  Send(eventName, parameters);
}

void EventLogger::LogRoundStart(int roundNumber, int minute) {
  Send(Events::ROUND_START, {{"number", std::to_string(roundNumber)}, {"minute", std::to_string(minute)}});
}

void EventLogger::LogNumberReach(int number, int minute) {
  Send(Events::ELEMENT_MERGE, {{"number_merge", std::to_string(number)}, {"minute", std::to_string(minute)}});
}

// Shares its event name with LogNumberReach; the parameter key, infinity_merge or number_merge,
// tells the two apart.
void EventLogger::LogInfinityReach(int infinityValue, int minute) {
  Send(Events::ELEMENT_MERGE, {{"infinity_merge", std::to_string(infinityValue)}, {"minute", std::to_string(minute)}});
}

void EventLogger::LogMilestoneReach(int milestoneIndex, int minute) {
  Send(Events::MILESTONE_REACH, {{"index", std::to_string(milestoneIndex)}, {"minute", std::to_string(minute)}});
}

void EventLogger::LogGameStart(const std::string& startingMode, int startingNumber, int totalGamesPlayed) {
  Send(Events::GAME_START, {{"starting_mode", startingMode},
                            {"starting_number", std::to_string(startingNumber)},
                            {"total_games_played", std::to_string(totalGamesPlayed)}});
}

void EventLogger::LogGameOver(int turns, int reachedNumber, int earnedCoins, int minute) {
  Send("game_over", {{"turns", std::to_string(turns)},
                     {"reached_number", std::to_string(reachedNumber)},
                     {"earned_coins", std::to_string(earnedCoins)},
                     {"minute", std::to_string(minute)}});
}

// The number is appended without a range check: position 3 gives "rate_us_3".
std::string EventLogger::RateUsEvent(int position) { return "rate_us_" + std::to_string(position); }
std::string EventLogger::RetentionEvent(int day) { return Events::RETENTION_PREFIX + std::to_string(day); }

void EventLogger::SetLevel(const std::string& level) {
  // The sink is optional and must be tested before the call. A level set while the logger or its
  // sink is absent is lost, not kept for later.
  if (EventLogger* logger = engine::Current<EventLogger>::TryGet(); logger != nullptr && logger->_levelSink) {
    logger->_levelSink(level);
  }
}

}  // namespace game
