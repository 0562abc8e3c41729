#include "sim/PanelAnswers.h"

#include <functional>

#include "platform/headless/SceneQuery.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game::sim {

const std::vector<PanelAnswer>& PanelAnswers() {
  static const std::vector<PanelAnswer> answers = {
      // Dialogs, answered the way a player who wants to go on playing answers them.
      {"RateUsPanel", PanelRole::Dialog, {"buttonClose"}},
      {"AbilityUnlockPanel", PanelRole::Dialog, {"buttonGotIt"}},
      {"ClaimRewardPanel", PanelRole::Dialog, {"buttonClaim", "buttonClose"}},
      {"CongratulationsPanel", PanelRole::Dialog, {"buttonPlayOn"}},
      {"MilestoneCongratulationsPanel", PanelRole::Dialog, {"buttonMain"}},
      {"WheelPanel", PanelRole::Dialog, {"buttonClose"}},  // the wheel a badge opens: no spin
      {"DailyRewardPanel", PanelRole::Dialog, {"buttonClaim", "buttonClose"}},
      {"FreeCoinsPanel", PanelRole::Dialog, {"buttonClose"}},
      {"OkPanel", PanelRole::Dialog, {"buttonOk"}},
      {"PausePanel", PanelRole::Dialog, {"closeButton"}},
      {"SettingsPanel", PanelRole::Dialog, {"closeButton"}},
      {"QuitConfirmationPanel", PanelRole::Dialog, {"declineButton"}},
      {"DevPanel", PanelRole::Dialog, {"buttonClose"}},
      // The player's own choices and the ends of things.
      {"ContinueGamePanel", PanelRole::ContinueOffer, {}},
      {"GameOverPanel", PanelRole::GameOver, {}},
      {"AdBreakPanel", PanelRole::Ad, {}},
      // Screens and the overlays of play.
      {"MainPanel", PanelRole::Screen, {}},
      {"LevelSelectPanel", PanelRole::Screen, {}},
      {"LoadingPanel", PanelRole::Screen, {}},
      {"GameplayPanel", PanelRole::Screen, {}},
      {"TimePanel", PanelRole::Screen, {}},
      {"ActionsPanel", PanelRole::Screen, {}},
      {"GameplayMessagePanel", PanelRole::Screen, {}},
      {"BestScoreTodayPanel", PanelRole::Screen, {}},
      {"RewardVideoPanel", PanelRole::Screen, {}},   // the timed video offer: the bot's choice
      {"GainedRewardPanel", PanelRole::Screen, {}},  // the reward box of play: the bot's choice
      {"coinsPanel", PanelRole::Screen, {}},         // the coin counters
      {"coinPanel", PanelRole::Screen, {}},
      {"gameCostPanel", PanelRole::Screen, {}},  // the price on Play
      {"FeverMeterPanel", PanelRole::Screen, {}},
      {"TableHighlightPanel", PanelRole::Screen, {}},
      {"ComboLevelPanel", PanelRole::Screen, {}},
      {"CombinationValuePanel", PanelRole::Screen, {}},
      {"SaveFailedNotice", PanelRole::Screen, {}},  // a notice over the board that takes no taps
      // The first game's lessons: a simulated player has had them (its folder says so).
      {"TutorialPanel", PanelRole::Screen, {}},
      {"canouMergePanel", PanelRole::Screen, {}},
  };
  return answers;
}

const PanelAnswer* AnswerFor(std::string_view panel) {
  for (const PanelAnswer& answer : PanelAnswers()) {
    if (panel == answer.panel) return &answer;
  }
  return nullptr;
}

DialogWatch::DialogWatch(engine::Scene& scene) : _scene(scene) {
  std::function<void(engine::SceneObject*)> visit = [&](engine::SceneObject* object) {
    if (const PanelAnswer* answer = AnswerFor(object->Name()); answer != nullptr && answer->role == PanelRole::Dialog) {
      _dialogs.emplace_back(object, answer);
    }
    for (engine::SceneObject* child : object->Children()) visit(child);
  };
  for (engine::SceneObject* root : scene.Roots()) visit(root);
}

engine::SceneObject* DialogWatch::Top() {
  std::vector<engine::SceneObject*> showing;
  for (const auto& entry : _dialogs) {
    if (entry.first->ActiveInHierarchy()) showing.push_back(entry.first);
  }
  if (showing.empty()) return nullptr;
  if (showing.size() == 1) return showing.front();
  return engine::TopMost(_scene, showing);
}

namespace {

// The first showing object so named below `object`, in the scene's order (a dialog's own
// subtree, not the whole scene: the dialogs ask at every step while they show).
engine::SceneObject* FindShowingBelow(engine::SceneObject& object, std::string_view name) {
  for (engine::SceneObject* child : object.Children()) {
    if (child->IsDestroyed() || !child->ActiveInHierarchy()) continue;
    if (child->Name() == name) return child;
    if (engine::SceneObject* found = FindShowingBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

engine::SceneObject* DialogWatch::ButtonToPress(engine::SceneObject& dialog) {
  for (const auto& entry : _dialogs) {
    if (entry.first != &dialog) continue;
    for (const char* button : entry.second->buttons) {
      if (engine::SceneObject* found = FindShowingBelow(dialog, button)) return found;
    }
  }
  return nullptr;
}

}  // namespace game::sim
