#pragma once
// The state of an ad request, and the result reported to whoever asked for the ad.
// Only Finished means that a rewarded video was watched to the end.
namespace game {

enum class AdShowResult {
  WaitingToLoad = 0,
  Loaded = 1,
  Displaying = 2,
  Hidden = 3,
  Finished = 4,
  Canceled = 5,
  Failed = 6,
};

const char* ToString(AdShowResult result);
inline bool IsFinal(AdShowResult r) {
  return r == AdShowResult::Finished || r == AdShowResult::Canceled || r == AdShowResult::Failed;
}

}  // namespace game
