/*
 * Decides what happens to a freshly merged element before the board may go on, which it signals by
 * calling the release callback. Plain results are released at once, while a first 15 or a first
 * goal chip waits for a click on the message panel. Goal chips then go through PlayGoalSequence,
 * which releases when the chip has landed on its label. The callbacks keep plain pointers to this
 * object, the board and the element, so all three must outlive an open message or a flight.
 */
#include "flow/DefaultMergeResultProcessor.h"

#include "board/Chip.h"
#include "board/Table.h"
#include "turns/TurnController.h"
#include "flow/UiIncludes.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "services/AdManager.h"
#include "spawning/BaseGameplayController.h"

namespace game {

DefaultMergeResultProcessor::DefaultMergeResultProcessor(BaseGameplayController* gameplayController_,
                                                         GameplayPanel* gameplayPanel_,
                                                         CongratulationsPanel* congratulationsPanel_,
                                                         TurnController* turnController_)
    : gameplayController(gameplayController_),
      gameplayPanel(gameplayPanel_),
      congratulationsPanel(congratulationsPanel_),
      turnController(turnController_) {
  if (gameplayController == nullptr) throw engine::ArgumentNullError("gameplayController");
  if (gameplayPanel == nullptr) throw engine::ArgumentNullError("gameplayPanel");
  if (congratulationsPanel == nullptr) throw engine::ArgumentNullError("congratulationsPanel");
  if (turnController == nullptr) throw engine::ArgumentNullError("turnController");
}

void DefaultMergeResultProcessor::OverlapMergeProcessIntervetion(Table& source, GridElement* ge,
                                                                 std::function<void()> OnRelease) {
  if (ge == nullptr || !ge->IsChip()) {
    if (OnRelease) OnRelease();
    return;
  }
  const int number = ge->AsChip()->number;
  TableData& data = *source.currentTableData;
  // The flag is set before the message opens and lives in the board data, so a later 15 of the
  // same game falls through to the checks below.
  if (number == 15 && !data.reached15AtLeastOnce) {
    data.reached15AtLeastOnce = true;
    turnController->Pause(this);
    CongratulationsPanel* panel = congratulationsPanel;
    panel->ShowMessage(CongratulationsPanel::DisplayMessages::Fifteen);
    if (panel != nullptr) panel->Show();
    // The order matters: the panel closes and the clock is let go before the board continues,
    // since OnRelease may start further merges.
    auto release = [this, panel, OnRelease] {
      if (panel != nullptr) panel->Hide();
      turnController->Go(this);
      if (OnRelease) OnRelease();
    };
    // Click is assigned, not added to, so a handler left by an earlier message is replaced.
    panel->Click = release;
    return;
  }
  if (number == gameplayController->MaxChipNumber) {
    turnController->Pause(this);
    // This code just reads the count; it must already include the current chip, so that 1 means
    // the first goal.
    if (data.times20reached == 1) {
      CongratulationsPanel* panel = congratulationsPanel;
      panel->ShowMessage(CongratulationsPanel::DisplayMessages::TargetNumber);
      if (panel != nullptr) panel->Show();
      Table* table = &source;
      auto next = [this, panel, table, ge, OnRelease] {
        if (panel != nullptr) panel->Hide();
        turnController->Go(this);
        PlayGoalSequence(*table, ge, OnRelease);
      };
      panel->Click = next;
    } else {
      PlayGoalSequence(source, ge, OnRelease);
    }
    return;
  }
  if (OnRelease) OnRelease();
}

void DefaultMergeResultProcessor::PlayGoalSequence(Table& source, GridElement* ge, std::function<void()> onRelease) {
  // The element leaves the board's index before it flies, but it is despawned on landing because
  // the panel still moves the chip until then.
  source.RawCleanIndex(ge);
  Table* table = &source;
  auto landed = [this, table, ge, onRelease] {
    if (gameplayPanel != nullptr) gameplayPanel->SetTimesGoalReachedValue(table->currentTableData->times20reached);
    table->RawDespawnElement(ge);
    turnController->Go(this);
    if (auto* ads = engine::Current<AdManager>::TryGet()) ads->TryShowAd(AdManager::PLACEMENTS::GOAL_REACH);
    if (onRelease) onRelease();
  };
  gameplayPanel->MoveChipFromBoardToLabel(ge->AsChip(), landed);
}

}  // namespace game
