/*
 * Decides what a merged chip sets off before the board may go on: nothing, a message that waits
 * for a tap, or a flight into the goal counter. OverlapMergeProcessIntervetion picks the case and
 * PlayGoalSequence runs the flight; control goes back through the board's release callback, at
 * once, on the tap or at the landing. Clock holds are counted so that EndGame can give back what
 * is still open, and once it has run, later callbacks do nothing.
 */
#include "flow/DefaultMergeResultProcessor.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/Table.h"
#include "turns/TurnController.h"
#include "ui/game/GameplayPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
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

void DefaultMergeResultProcessor::HoldClock() {
  turnController->Pause(this);
  ++_holds;
}

void DefaultMergeResultProcessor::ReleaseClock() {
  // The first goal gives its hold back on the tap, so its landing can arrive here with no hold
  // left; the guard then keeps Go from being called without a matching Pause.
  if (_holds <= 0) return;
  --_holds;
  turnController->Go(this);
}

void DefaultMergeResultProcessor::OverlapMergeProcessIntervetion(Table& source, GridElement* ge,
                                                                 std::function<void()> OnRelease) {
  if (_ended || ge == nullptr || !ge->IsChip()) {
    // A hand-over after the game's end is not released: the ended game's settling stops here.
    if (!_ended && OnRelease) OnRelease();
    return;
  }
  const int number = ge->AsChip()->number;
  TableData& data = *source.currentTableData;
  std::weak_ptr<bool> alive = _alive;
  if (number == 15 && !data.reached15AtLeastOnce) {
    // Set before the message opens, so a further 15 in the same game passes straight through.
    data.reached15AtLeastOnce = true;
    HoldClock();
    CongratulationsPanel* panel = congratulationsPanel;
    panel->ShowMessage(CongratulationsPanel::DisplayMessages::Fifteen);
    panel->Show();
    _celebrating = true;
    panel->Click = [this, alive, panel, OnRelease] {
      // The expired check has to come first: _ended is a member and can be read only while the
      // processor exists.
      if (alive.expired() || _ended) return;
      _celebrating = false;
      panel->Hide();
      ReleaseClock();
      if (OnRelease) OnRelease();
    };
    return;
  }
  if (number == gameplayController->MaxChipNumber) {
    HoldClock();
    // A count of 1 marks the first goal of the game; from 2 on the chip flies without a message,
    // and the hold taken above lasts until it lands.
    if (data.times20reached == 1) {
      CongratulationsPanel* panel = congratulationsPanel;
      panel->ShowMessage(CongratulationsPanel::DisplayMessages::TargetNumber);
      panel->Show();
      _celebrating = true;
      Table* table = &source;
      panel->Click = [this, alive, panel, table, ge, OnRelease] {
        if (alive.expired() || _ended) return;
        _celebrating = false;
        panel->Hide();
        // The first goal's clock runs again while its chip flies.
        ReleaseClock();
        PlayGoalSequence(*table, ge, OnRelease);
      };
    } else {
      PlayGoalSequence(source, ge, OnRelease);
    }
    return;
  }
  if (OnRelease) OnRelease();
}

void DefaultMergeResultProcessor::PlayGoalSequence(Table& source, GridElement* ge, std::function<void()> onRelease) {
  source.RawCleanIndex(ge);
  Table* table = &source;
  // Recorded before the flight starts, so that landed finds the entry to erase and EndGame can
  // still reach the chip, which has been taken off the board.
  _flights.push_back({table, ge});
  std::weak_ptr<bool> alive = _alive;
  auto landed = [this, alive, table, ge, onRelease] {
    if (alive.expired() || _ended) return;
    _flights.erase(std::remove_if(_flights.begin(), _flights.end(), [ge](const Flight& f) { return f.chip == ge; }),
                   _flights.end());
    if (gameplayPanel != nullptr) gameplayPanel->SetTimesGoalReachedValue(table->currentTableData->times20reached);
    table->RawDespawnElement(ge);
    ReleaseClock();
    if (auto* ads = engine::Current<AdManager>::TryGet()) ads->TryShowAd(AdManager::PLACEMENTS::GOAL_REACH);
    if (onRelease) onRelease();
  };
  gameplayPanel->MoveChipFromBoardToLabel(ge->AsChip(), landed);
}

void DefaultMergeResultProcessor::EndGame() {
  if (_ended) return;
  // Raised first, so that callbacks triggered by the clean-up below, or arriving after it, return
  // without releasing the board.
  _ended = true;
  // A chip in flight is off the board: it stops where it is and goes back to its pool.
  for (const Flight& flight : _flights) {
    if (engine::SceneObject* object = flight.chip->Object()) {
      engine::KillTweens(object);
      object->SetLayerRecursively(engine::RenderLayer::DEFAULT);
    }
    flight.table->RawDespawnElement(flight.chip);
  }
  _flights.clear();
  if (_celebrating) {
    _celebrating = false;
    congratulationsPanel->Click = nullptr;
    congratulationsPanel->Hide();
  }
  while (_holds > 0) ReleaseClock();
}

}  // namespace game
