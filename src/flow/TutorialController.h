#pragma once
// The first game's guide: on a prepared board it leads the player through six moves, one cell at a
// time, with a pointing hand repeating each move and the board dimmed around the cell in play.
// After the sixth move the closing message asks for the goal number; tapping it completes the
// tutorial (stored in the profile) and the game goes on as a normal "easy" game.
#include <functional>
#include <vector>

#include "board/Vector2Int.h"
#include "flow/ModeLinkTypes.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenEngine.h"

namespace engine {
class SceneObject;
}

namespace game {

class TutorialPanel;
class GridElement;

class TutorialController final : public engine::Component {
 public:
  static constexpr float HAND_MOVE_TIME = 0.25f;
  static constexpr float HAND_REST_TIME = 0.7f;
  static constexpr float HAND_LIFT = 1.0f;

  engine::Event<TutorialController&> TutorialComplete;

  // Starts the tutorial on the board with the prepared layout.
  void Activate(Table* table, TableHighlightPanel* highlightPanel, int targetNumber);
  // At start-up: the tutorial's panel and the parent of its hand.
  void SetViews(TutorialPanel* panel, engine::SceneObject* handRoot) {
    _tutorialPanel = panel;
    _handRoot = handRoot;
  }
  // Its game has ended before the closing tap: the panel, the highlight, the hand and every
  // handler on the board go, and the tutorial stays incomplete. Nothing when not running.
  void Stop();

  // For scripts and tests: the step being played (6 once the closing message is up).
  int StepIndex() const { return _tutorialStepIndex; }
  bool IsRunning() const { return _table != nullptr; }

  void CreateTutorialHandAnimation(engine::Vec3 from, engine::Vec3 to, bool overlap);

 protected:
  void OnDestroy() override;

 private:
  TutorialPanel* _tutorialPanel = nullptr;
  engine::SceneObject* _handRoot = nullptr;
  engine::SceneObject* _handInstance = nullptr;
  std::vector<std::function<void()>> _tutorialSteps;
  int _tutorialStepIndex = 0;
  engine::Sequence _seq;

  struct StepData {
    Vector2Int cell;
    const char* header;
    Vector2Int handTo;
    bool overlap;
    bool isMerge;
  };
  void PlayStep(int index);
  void BeginStep(const StepData& step);
  void FinishStep();
  void AfterLastStep();
  void OnClosingTap();
  void StopHand();
  void UnsubscribeTable();

  Table* _table = nullptr;
  TableHighlightPanel* _highlightPanel = nullptr;
  int _targetNumber = 20;
  GridElement* _chipToDrag = nullptr;
  std::vector<StepData> _steps;
};

}  // namespace game
