/*
 * Leads the player through six fixed drags on a prepared board. Activate loads the board and the
 * step list, BeginStep limits the input to one chip and listens to the table, and FinishStep stops
 * listening and moves on. After the last step a closing tap saves the completion and raises
 * TutorialComplete, while Stop abandons the run without either. A non-null _table marks a tutorial
 * in progress, including the wait for the closing tap.
 */
#include "flow/TutorialController.h"

#include <string>

#include "board/Chip.h"
#include "board/Table.h"
#include "flow/TutorialPanel.h"
#include "ui/game/TableHighlightPanel.h"
#include "persistence/Profile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game {

namespace {

constexpr const char* DRAG_AND_MERGE = "Drag and merge same number.";
constexpr const char* DRAG_TO_FREE_SPACE = "Drag to free space.";

// A plain scene object and not an interface one, because the animation moves it between world
// positions of grid cells.
engine::SceneObject* MakeDefaultHand(engine::SceneObject* parent) {
  engine::SceneObject* hand = engine::Scene::Get().CreateObject("TutorialHand", parent);
  hand->SetLayer(engine::RenderLayer::UI);
  auto* renderer = hand->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite("hand");
  renderer->SetShape(engine::SpriteShape::Circle);
  renderer->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.9f));
  renderer->SetSortingOrder(100);
  hand->SetLocalScale(engine::Vec3(0.6f, 0.6f, 1.0f));
  return hand;
}

}  // namespace

void TutorialController::Activate(Table* table, TableHighlightPanel* highlightPanel, int targetNumber) {
  _table = table;
  _highlightPanel = highlightPanel;
  _targetNumber = targetNumber;
  _tutorialStepIndex = 0;
  if (_tutorialPanel != nullptr && _tutorialPanel->Object() != nullptr) _tutorialPanel->Object()->SetActive(true);
  TableState layout;
  // Each entry is number, column, row, and the chips are chosen so that the steps below chain. The
  // 2 from column 0 makes a 3 in column 2, and the 4 on top of column 5 moves to the empty column
  // 3, which frees the 3 under it. That 3 then makes a 4 in column 2, the 4 from column 3 makes a
  // 5, the 5 from column 1 makes a 6, and this goes onto the 6 in column 4. Changing a number or
  // cell here means changing the steps too.
  layout.chips = {{2, 0, 0}, {5, 1, 0}, {2, 2, 0}, {6, 4, 0}, {3, 5, 0}, {4, 5, 1}};
  table->LoadCustomTableState(layout);
  if (highlightPanel != nullptr) highlightPanel->Show();
  // The fields are the cell to drag from, the header, the cell the hand points to, whether the
  // hand lifts over other chips, and whether the step ends by a merge.
  _steps = {
      {{0, 0}, DRAG_AND_MERGE, {2, 0}, true, true},  {{5, 1}, DRAG_TO_FREE_SPACE, {3, 0}, true, false},
      {{5, 0}, DRAG_AND_MERGE, {2, 0}, true, true},  {{3, 0}, DRAG_AND_MERGE, {2, 0}, false, true},
      {{1, 0}, DRAG_AND_MERGE, {2, 0}, false, true}, {{2, 0}, DRAG_AND_MERGE, {4, 0}, false, true},
  };
  _tutorialSteps.clear();
  for (std::size_t i = 0; i < _steps.size(); ++i) {
    _tutorialSteps.push_back([this, i] { BeginStep(_steps[i]); });
  }
  PlayStep(0);
}

void TutorialController::PlayStep(int index) {
  _tutorialStepIndex = index;
  // An index one past the last step is how FinishStep reaches the closing part.
  if (index >= static_cast<int>(_tutorialSteps.size())) {
    AfterLastStep();
    return;
  }
  _tutorialSteps[index]();
}

void TutorialController::BeginStep(const StepData& step) {
  Table* table = _table;
  // Everything goes back to the default layer first, so the chip of the step before does not stay
  // highlighted.
  table->MoveAllElementsTo(std::string(engine::RenderLayer::DEFAULT));
  table->FocusOnIndex(std::string(engine::RenderLayer::HIGHLIGHT), step.cell);
  // The chip itself is remembered, since after the drop the handlers must tell whether it moved.
  _chipToDrag = table->Grid()(step.cell.x, step.cell.y, Table::CHIP_INDEX);
  if (_highlightPanel != nullptr) _highlightPanel->SetHeader(std::string(step.header));
  table->LimitInput(step.cell.x, step.cell.y);
  CreateTutorialHandAnimation(table->GridToWorldPosition(step.cell), table->GridToWorldPosition(step.handTo),
                              step.overlap);

  const Vector2Int home = step.cell;
  if (step.isMerge) {
    // Both events are added with this object as owner, which lets UnsubscribeTable remove them
    // together.
    table->ChipNumberCombined.Add([this](Chip*, int) { FinishStep(); }, this);
    table->RecursiveCheckFinish.Add(
        [this, home](Table* source) {
          // A chip that settled in another cell without merging goes back to its start, so the
          // step can be tried again.
          if (_chipToDrag != nullptr && source->GetGridIndex(_chipToDrag) != home) source->Place(_chipToDrag, home);
        },
        this);
  } else {
    const Vector2Int target = step.handTo;
    table->RecursiveCheckFinish.Add(
        [this, home, target](Table* source) {
          // Only this very chip in exactly the target cell counts. In the second step the 4 must
          // end at (3, 0); anywhere else it is put back at (5, 1).
          const bool onBoard =
              _chipToDrag != nullptr && source->Grid()(target.x, target.y, Table::CHIP_INDEX) == _chipToDrag;
          if (onBoard) {
            FinishStep();
          } else if (_chipToDrag != nullptr) {
            source->Place(_chipToDrag, home);
          }
        },
        this);
  }
}

void TutorialController::FinishStep() {
  // Must come before PlayStep: the next step adds its handlers under the same owner, and a later
  // removal would take those away too.
  UnsubscribeTable();
  StopHand();
  PlayStep(_tutorialStepIndex + 1);
}

void TutorialController::AfterLastStep() {
  _table->enableDropdownOnXOffset = true;
  if (_highlightPanel != nullptr) _highlightPanel->Hide();
  // The sequence moves the hand object, so it has to end before the hand is destroyed.
  StopHand();
  if (_handInstance != nullptr) {
    engine::Scene::Get().Destroy(_handInstance);
    _handInstance = nullptr;
  }
  TutorialPanel* panel = _tutorialPanel;
  // Without a panel there is no tap to wait for, so the tutorial closes at once.
  if (panel == nullptr) {
    OnClosingTap();
    return;
  }
  panel->Click.Add([this](Panel&) { OnClosingTap(); }, this);
  if (panel != nullptr) panel->SetTakesTaps(true);
  panel->SetTryReachValueText(std::to_string(_targetNumber));
  panel->SetCanYouMergeVisible(true);
}

void TutorialController::OnClosingTap() {
  TutorialPanel* panel = _tutorialPanel;
  if (panel != nullptr) {
    panel->Click.RemoveAll(this);
    if (panel != nullptr) panel->SetTakesTaps(false);
    panel->SetCanYouMergeVisible(false);
    if (panel->Object() != nullptr) panel->Object()->SetActive(false);
  }
  // Saved before TutorialComplete is raised, so its handlers already see the tutorial as done.
  Profile::CurrentSave().tutorialComplete = true;
  Profile::Save();
  Table* table = _table;
  // Cleared before the event, so a handler that calls Stop finds nothing to stop; the local
  // pointer serves the clean-up below.
  _table = nullptr;
  TutorialComplete.Invoke(*this);
  if (table != nullptr) {
    table->MoveAllElementsTo(std::string(engine::RenderLayer::DEFAULT));
    table->UnlimitInput();
  }
}

void TutorialController::Stop() {
  // Makes a second call, or one after the closing tap, do nothing.
  if (_table == nullptr) return;
  UnsubscribeTable();
  StopHand();
  if (_handInstance != nullptr) {
    engine::Scene::Get().Destroy(_handInstance);
    _handInstance = nullptr;
  }
  if (_highlightPanel != nullptr && _highlightPanel->Object() != nullptr) {
    _highlightPanel->Object()->SetActive(false);
  }
  if (TutorialPanel* panel = _tutorialPanel) {
    panel->Click.RemoveAll(this);
    panel->SetTakesTaps(false);
    panel->SetCanYouMergeVisible(false);
    if (panel->Object() != nullptr) panel->Object()->SetActive(false);
  }
  Table* table = _table;
  _table = nullptr;
  _chipToDrag = nullptr;
  _tutorialSteps.clear();
  _tutorialStepIndex = 0;
  table->enableDropdownOnXOffset = true;
  table->MoveAllElementsTo(std::string(engine::RenderLayer::DEFAULT));
  table->UnlimitInput();
}

void TutorialController::CreateTutorialHandAnimation(engine::Vec3 from, engine::Vec3 to, bool overlap) {
  // The hand is made once and reused by later steps; only its sequence is rebuilt.
  if (_handInstance == nullptr) {
    engine::SceneObject* root = _handRoot != nullptr ? _handRoot : Object();
    _handInstance = MakeDefaultHand(root);
  }
  StopHand();
  engine::SceneObject* hand = _handInstance;
  engine::TweenEngine& tweens = engine::TweenEngine::Instance();
  auto get = [hand] { return hand->Position(); };
  auto set = [hand](engine::Vec3 p) { hand->SetPosition(p); };
  auto move = [&](engine::Vec3 target) { return tweens.To<engine::Vec3>(hand, get, set, target, HAND_MOVE_TIME); };
  const engine::Vec3 up(0.0f, HAND_LIFT, 0.0f);
  _seq = tweens.NewSequence(hand);
  _seq.AppendCallback([hand, from] { hand->SetPosition(from); });
  // The hand is already at this point, so this move makes it rest there for HAND_MOVE_TIME before
  // setting off.
  _seq.Append(move(from));
  // With overlap the hand rises by HAND_LIFT, crosses at that height and comes down on the target;
  // otherwise it goes there in a straight line.
  if (overlap) {
    _seq.Append(move(from + up));
    _seq.Append(move(to + up));
  }
  _seq.Append(move(to));
  _seq.AppendInterval(HAND_REST_TIME);
  _seq.SetLoops(-1, engine::LoopType::Restart);
}

void TutorialController::StopHand() {
  if (_seq.IsActive()) _seq.Kill(true);
  // An empty sequence replaces the killed one, so repeated calls have nothing left to kill.
  _seq = engine::Sequence();
}

void TutorialController::UnsubscribeTable() {
  if (_table == nullptr) return;
  _table->ChipNumberCombined.RemoveAll(this);
  _table->RecursiveCheckFinish.RemoveAll(this);
}

void TutorialController::OnDestroy() {
  // The table may outlive this object, and its handlers hold a pointer to it.
  UnsubscribeTable();
  if (_seq.IsActive()) _seq.Kill(false);
}

}  // namespace game
