#pragma once
// The standard levels' say in a merge: the first 15 of a game and the first goal chip are
// celebrated with a message, and every goal chip flies off the board into the goal counter. The
// turn clock is held while a celebration is open or a goal chip flies. It keeps no state of its
// own: whether a 15 was made and how many goals were reached live in the board's data.
#include "flow/MergeResultProcessor.h"
#include "flow/ModeLinkTypes.h"

namespace game {

class BaseGameplayController;

class DefaultMergeResultProcessor final : public MergeResultProcessor {
 public:
  // All four are required (ArgumentNullError naming the missing one).
  DefaultMergeResultProcessor(BaseGameplayController* gameplayController, GameplayPanel* gameplayPanel,
                              CongratulationsPanel* congratulationsPanel, TurnController* turnController);

  BaseGameplayController* gameplayController;
  GameplayPanel* gameplayPanel;
  CongratulationsPanel* congratulationsPanel;
  TurnController* turnController;

  void OverlapMergeProcessIntervetion(Table& source, GridElement* ge, std::function<void()> OnRelease) override;

 private:
  void PlayGoalSequence(Table& source, GridElement* ge, std::function<void()> onRelease);
};

}  // namespace game
