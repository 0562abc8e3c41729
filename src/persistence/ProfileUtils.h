#pragma once
// Today's best score: the best of the current local day counts only on the day it was set.
// The age of the stored day is computed on first use and again when asked (at the end of every
// game), so it is "today" as of that moment; dates come from the current engine::Clock.
//
// Game code uses the static API on the current instance (engine::Current<ProfileUtils>).
#include "platform/time/DateTime.h"

namespace game {

class ProfileUtils final {
 public:
  // The score to beat when no valid best of the day is stored (or it is lower).
  static constexpr int MINIMUM_TODAYS_BEST_SCORE = 200;

  ProfileUtils() = default;

  static ProfileUtils& Instance();

  // Sets totalBestScoreDays to today's local date minus the profile's bestScoreDate, in
  // fractional days (0 on the same day).
  static void UpdateCurrentBestScoreDate();
  // totalBestScoreDays < 1.
  static bool TodaysBestScoreIsValid();
  // The profile's BestScore when today's best is valid and above 200, otherwise 200.
  static int GetActualTodaysBestScore();
  // Stores score and date (the game passes today's local midnight) as today's best, and saves.
  static void SaveTodaysBestScore(int score, engine::DateTime date);
  // Stores all three and saves.
  static void SaveScores(int highScore, int bestScore, engine::DateTime date);

  // The age in days of bestScoreDate; -1 until first computed.
  double totalBestScoreDays = -1;

 private:
  void Update();
  bool _initialized = false;
};

}  // namespace game
