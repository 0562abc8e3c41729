#pragma once
// The standard levels' say in a merge: the first 15 of a game and the first goal chip are
// celebrated with a message, and every goal chip flies off the board into the goal counter. The
// turn clock is held while a celebration is open or a goal chip flies. It keeps no state of its
// own: whether a 15 was made and how many goals were reached live in the board's data.
#include <memory>
#include <vector>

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
  void EndGame() override;

 private:
  void PlayGoalSequence(Table& source, GridElement* ge, std::function<void()> onRelease);
  void HoldClock();
  void ReleaseClock();

  struct Flight {
    Table* table;
    GridElement* chip;
  };
  // Goal chips off the board on their way to the counter.
  std::vector<Flight> _flights;
  // Holds of ours on the turn clock.
  int _holds = 0;
  bool _celebrating = false;
  bool _ended = false;
  // The callbacks it leaves behind (panel taps, flights) check it: none runs once it is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
