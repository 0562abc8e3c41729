/*
 * Decides what happens to a chip that a merge produced: a chip that hits the current milestone
 * starts a celebration, a 99 that doesn't is replaced by an infinity block, and others go straight
 * back to the board. The celebration pauses the turn clock and holds the board's OnRelease until
 * the player presses the panel's main button. A tween sequence on the panel shows the number, the
 * reward and the next goal meanwhile, and moves the milestone index on. EndGame cuts this short
 * and drops the held release.
 */
#include "flow/MilestoneMergeResultProcessor.h"

#include <string>

#include "board/Chip.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "turns/TurnController.h"
#include "ui/game/GameplayPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/IconsBank.h"
#include "presentation/SoundController.h"
#include "ui/rewards/RewardUtils.h"
#include "services/EventLogger.h"

namespace game {

namespace {

// Without a sound controller the call does nothing, so the flow doesn't depend on audio.
void PlaySfx(const char* name) {
  if (auto* sound = engine::Current<SoundController>::TryGet()) sound->PlaySFX(name);
}

}  // namespace

MilestoneMergeResultProcessor::MilestoneMergeResultProcessor(
    std::function<Infinity*()> spawnInfinityBlock, GameplayPanel* gameplayPanel_,
    MilestoneCongratulationsPanel* milestoneCongratulationsPanel_, TurnController* turnController_,
    std::vector<TargetNumberData> targetNumberDatas_, ITimeProvider* gameTimeProvider_)
    : SpawnInfinityBlock(std::move(spawnInfinityBlock)),
      gameplayPanel(gameplayPanel_),
      milestoneCongratulationsPanel(milestoneCongratulationsPanel_),
      turnController(turnController_),
      targetNumberDatas(std::move(targetNumberDatas_)),
      gameTimeProvider(gameTimeProvider_) {
  // These three are required. The spawn function and the time provider may be empty, and are
  // tested where they are used.
  if (gameplayPanel == nullptr) throw engine::ArgumentNullError("gameplayPanel");
  if (milestoneCongratulationsPanel == nullptr) throw engine::ArgumentNullError("milestoneCongratulationsPanel");
  if (turnController == nullptr) throw engine::ArgumentNullError("turnController");
}

void MilestoneMergeResultProcessor::OverlapMergeProcessIntervetion(Table& source, GridElement* ge,
                                                                   std::function<void()> OnRelease) {
  if (_ended) return;  // the ended game's settling stops here
  // Elements other than chips have no milestone, but the board still waits for its release.
  if (ge == nullptr || !ge->IsChip()) {
    if (OnRelease) OnRelease();
    return;
  }
  Chip* chip = ge->AsChip();
  const int index = currentTargetNumberDataIndex;
  // Just the current target is compared: with targets 10 and 20 and index 0, a chip of 20 starts
  // nothing. Index -1 means the milestones are finished.
  if (index >= 0 && index < static_cast<int>(targetNumberDatas.size()) &&
      chip->number == targetNumberDatas[index].numberToTrigger) {
    Celebrate(source, chip, std::move(OnRelease));
    return;
  }
  // The replacement comes before the release, so the board carries on with the block already in
  // the cell.
  if (chip->number == 99) ReplaceByInfinityBlock(source, chip);
  if (OnRelease) OnRelease();
}

// Returns at once; the rest runs from the sequence and the main button. The release is kept in the
// button's handler, so the board stays waiting until that handler runs.
void MilestoneMergeResultProcessor::Celebrate(Table& source, Chip* chip, std::function<void()> onRelease) {
  const int i = currentTargetNumberDataIndex;
  // A copy, because the callbacks below run after this method has returned.
  const TargetNumberData m = targetNumberDatas[i];
  EventLogger::LogMilestoneReach(i, gameTimeProvider != nullptr ? gameTimeProvider->GetMinutes() : 0);
  PlaySfx("congratulations_1");
  // Pause and Go are both called with this object, so each way out of the celebration must call
  // Go(this).
  turnController->Pause(this);
  MilestoneCongratulationsPanel* panel = milestoneCongratulationsPanel;
  if (panel != nullptr) panel->HideAllElements();
  if (panel != nullptr) panel->SetMainButtonLabelText(std::string(m.giveReward ? "Claim" : "Continue"));

  Table* table = &source;
  const std::string reached = std::to_string(chip->number);
  // The sequence is tied to the panel, which lets EndGame kill it by that key.
  engine::Sequence sequence = engine::TweenEngine::Instance().NewSequence(panel);
  // Each interval counts from the step before it, so changing one shifts all later steps.
  sequence.AppendInterval(REACHED_NUMBER_AT).AppendCallback([panel, reached] {
    if (panel != nullptr) panel->SetReachedGoal(reached);
    if (panel != nullptr) panel->SetReachedGoalVisible(true);
    PlaySfx("confeti_explosion");
    PlaySfx("quick_transition");
  });
  // Without a reward these two steps are absent: the reached number stays visible and the next
  // goal follows sooner.
  if (m.giveReward) {
    sequence.AppendInterval(REWARD_HIDE_NUMBER_AFTER).AppendCallback([panel] {
      if (panel != nullptr) panel->SetReachedGoalVisible(false);
    });
    sequence.AppendInterval(REWARD_SHOW_AFTER).AppendCallback([panel, m] {
      std::string sprite;
      if (auto* icons = engine::Current<IconsBank>::TryGet())
        sprite = icons->GetRewardSprite(m.rewardType).value_or("");
      if (panel != nullptr) panel->SetRewardImageAndValue(sprite, m.rewardValue);
      if (panel != nullptr) panel->SetRewardBlockVisible(true);
      PlaySfx("quick_transition");
    });
  }
  std::weak_ptr<bool> alive = _alive;
  // This step uses the processor, the table and the chip, so it checks first that the processor
  // still exists and its game has not ended.
  sequence.AppendInterval(NEXT_GOAL_AFTER).AppendCallback([this, alive, table, chip, i] {
    if (!alive.expired() && !_ended) ShowNextMilestone(*table, chip, i);
  });
  sequence.AppendInterval(MAIN_BUTTON_AFTER).AppendCallback([panel] {
    if (panel != nullptr) panel->SetMainButtonVisible(true);
    PlaySfx("quick_transition");
  });

  // Order matters: the reward is claimed, the handler is removed so another press can't claim it
  // again, the panel hides, the board is released, and last the turn clock resumes.
  auto onMainButton = [this, panel, m, onRelease](auto&&...) {
    _celebrating = false;
    if (m.giveReward) RewardUtils::ClaimReward(m.rewardType, m.rewardValue);
    if (panel != nullptr) panel->MainButtonClick.RemoveAll(this);
    if (panel != nullptr) panel->Hide();
    if (onRelease) onRelease();
    turnController->Go(this);
  };
  panel->MainButtonClick.Add(onMainButton, this);
  // Set before the panel shows, so EndGame knows there is a pause and a handler to undo.
  _celebrating = true;
  panel->Show();
}

// The flag is set even when no celebration runs, so later hand-overs are ignored without a
// release. Removing the button handler also discards the OnRelease it held.
void MilestoneMergeResultProcessor::EndGame() {
  if (_ended) return;
  _ended = true;
  if (!_celebrating) return;
  _celebrating = false;
  MilestoneCongratulationsPanel* panel = milestoneCongratulationsPanel;
  engine::TweenEngine::Instance().Kill(panel);
  panel->MainButtonClick.RemoveAll(this);
  panel->Hide();
  turnController->Go(this);
}

// Moves on to the milestone after the reached one. With three targets, reaching index 0 announces
// index 1; reaching index 2 gives n = 3, past the end, and a 99 then becomes an infinity block and
// the index -1.
void MilestoneMergeResultProcessor::ShowNextMilestone(Table& source, Chip* chip, int reachedIndex) {
  MilestoneCongratulationsPanel* panel = milestoneCongratulationsPanel;
  const int n = reachedIndex + 1;
  if (n < static_cast<int>(targetNumberDatas.size())) {
    const std::string next = std::to_string(targetNumberDatas[n].numberToTrigger);
    if (panel != nullptr) panel->SetFooter(std::string("Next goal is"));
    if (panel != nullptr) panel->SetNextGoal(next);
    if (gameplayPanel != nullptr) gameplayPanel->SetMilestoneLabelValue(next);
    if (panel != nullptr) panel->SetNextRewardAtBlockVisible(true);
    PlaySfx("quick_transition");
    // The processor's index and the one in the table data change together; setting one alone would
    // let them disagree.
    currentTargetNumberDataIndex = n;
    source.currentTableData->targetMilestoneIndex = n;
    return;
  }
  // Past the last target with another number, the index and the panel's texts stay as they are.
  if (chip->number != 99) return;
  if (panel != nullptr) panel->SetNextRewardAtBlockVisible(false);
  if (panel != nullptr) panel->SetFooter(std::string("Continue to advance high score!"));
  ReplaceByInfinityBlock(source, chip);
  currentTargetNumberDataIndex = -1;
  source.currentTableData->targetMilestoneIndex = -1;
}

void MilestoneMergeResultProcessor::ReplaceByInfinityBlock(Table& source, Chip* chip) {
  // The cell is read before the despawn, while the chip still has its place on the board.
  const Vector2Int cell = source.WorldToGridPosition(chip->Position());
  source.CleanDespawn(chip);
  Infinity* block = SpawnInfinityBlock ? SpawnInfinityBlock() : nullptr;
  // With no spawn function, or a null block from it, nothing is placed.
  if (block != nullptr) source.Place(block, cell);
}

}  // namespace game
