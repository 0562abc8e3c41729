#pragma once
// The infinity level's say in a merge: reaching the current milestone's number opens the
// celebration (with its reward, if any) and moves on to the next milestone; the chip of 99 turns
// into an infinity block, and after the last milestone every 99 does so at once.
#include <functional>
#include <memory>
#include <vector>

#include "turns/ITimeProvider.h"
#include "flow/MergeResultProcessor.h"
#include "flow/ModeConfig.h"
#include "flow/ModeLinkTypes.h"

namespace game {

class Infinity;
class Chip;

class MilestoneMergeResultProcessor final : public MergeResultProcessor {
 public:
  // The panels and the turn controller are required (ArgumentNullError naming the missing one).
  MilestoneMergeResultProcessor(std::function<Infinity*()> spawnInfinityBlock, GameplayPanel* gameplayPanel,
                                MilestoneCongratulationsPanel* milestoneCongratulationsPanel,
                                TurnController* turnController, std::vector<TargetNumberData> targetNumberDatas,
                                ITimeProvider* gameTimeProvider);

  std::function<Infinity*()> SpawnInfinityBlock;
  GameplayPanel* gameplayPanel;
  MilestoneCongratulationsPanel* milestoneCongratulationsPanel;
  TurnController* turnController;
  std::vector<TargetNumberData> targetNumberDatas;
  int currentTargetNumberDataIndex = -1;
  ITimeProvider* gameTimeProvider;

  void SetTargetNumberData(std::vector<TargetNumberData> list) { targetNumberDatas = std::move(list); }
  void SetCurrentIndex(int value) { currentTargetNumberDataIndex = value; }

  void OverlapMergeProcessIntervetion(Table& source, GridElement* ge, std::function<void()> OnRelease) override;
  void EndGame() override;

  // Seconds from the start of a celebration to each step (the main button last).
  static constexpr float REACHED_NUMBER_AT = 1.0f;
  static constexpr float REWARD_HIDE_NUMBER_AFTER = 2.0f;
  static constexpr float REWARD_SHOW_AFTER = 0.5f;
  static constexpr float NEXT_GOAL_AFTER = 0.3f;
  static constexpr float MAIN_BUTTON_AFTER = 0.3f;

 private:
  void Celebrate(Table& source, Chip* chip, std::function<void()> onRelease);
  void ShowNextMilestone(Table& source, Chip* chip, int reachedIndex);
  void ReplaceByInfinityBlock(Table& source, Chip* chip);

  bool _celebrating = false;
  bool _ended = false;
  // The celebration's timed steps check it: none runs once the processor is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
