/*
 * Decides whether the stored best score still belongs to today, from a cached age in days that
 * changes only when Update runs. The scores and dates themselves live in the profile.
 */
#include "persistence/ProfileUtils.h"

#include "persistence/Profile.h"
#include "platform/core/Current.h"

namespace game {

ProfileUtils& ProfileUtils::Instance() {
  ProfileUtils& utils = engine::Current<ProfileUtils>::Get();
  // The flag is set once, so later calls reuse the cached age.
  if (!utils._initialized) {
    utils._initialized = true;
    utils.Update();
  }
  return utils;
}

void ProfileUtils::Update() { totalBestScoreDays = (engine::DateTime::Today() - Profile::BestScoreDate()).TotalDays(); }

void ProfileUtils::UpdateCurrentBestScoreDate() { Instance().Update(); }

bool ProfileUtils::TodaysBestScoreIsValid() { return Instance().totalBestScoreDays < 1; }

int ProfileUtils::GetActualTodaysBestScore() {
  const int best = Profile::BestScore();
  // A valid 350 gives 350; a valid 150, or 350 from yesterday, gives 200.
  return TodaysBestScoreIsValid() && best > MINIMUM_TODAYS_BEST_SCORE ? best : MINIMUM_TODAYS_BEST_SCORE;
}

void ProfileUtils::SaveTodaysBestScore(int score, engine::DateTime date) {
  // Fields are set directly so that one Save covers them all.
  ProfileSave& save = Profile::CurrentSave();
  save.bestScore = score;
  save.bestScoreDate = date;
  Profile::Save();
}

void ProfileUtils::SaveScores(int highScore, int bestScore, engine::DateTime date) {
  ProfileSave& save = Profile::CurrentSave();
  save.highScore = highScore;
  save.bestScore = bestScore;
  save.bestScoreDate = date;
  Profile::Save();
}

}  // namespace game
