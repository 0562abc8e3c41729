#pragma once
// The game-over screen: the score and the earned coins count up, a new best score is celebrated
// with trophies and fireworks first, the earned coins can be multiplied for a video, and the
// player plays again (at the level chosen here, "easy" unless another is picked) or goes home.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/PointerEvents.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class GroupOpacity;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class LevelSelectPanel;

class GameOverPanel final : public Panel, public engine::IPointerDownHandler {
 public:
  struct GameOverData {
    int currentScore = 0;
    bool newBestScore = false;  // not used
    int bestScore = 0;
    int earnedCoins = 0;
    int totalCoins = 0;  // not used
    int timesGoalReached = 0;
    bool gainedNewHighScore = false;
  };

  static constexpr float NEW_BEST_FADE_IN = 1.0f;
  static constexpr float TROPHY_GROW_TIME = 1.0f;
  static constexpr float FIREWORKS_DELAY = 0.1f;
  static constexpr float NEW_BEST_HOLD = 5.0f;
  static constexpr float NEW_BEST_FADE_OUT = 0.5f;
  static constexpr float RESULT_FADE_IN = 1.0f;
  static constexpr float COUNT_UP_TIME = 1.0f;
  static constexpr int COINS_MULTIPLIER_BONUS = 4;
  static constexpr float FIREWORKS_INTERVAL = 0.4f;
  static constexpr int FIREWORKS_PARTICLES = 40;
  static constexpr const char* TROPHY_SOUND = "congratulations_1";
  static constexpr int EASY_LEVEL_INDEX = 1;

  engine::Event<GameOverPanel&> PlayButtonPress;
  engine::Event<GameOverPanel&> HomeButtonPress;
  engine::Event<const std::string&> ModeSelect;

  // Builds the screen, hidden, under `parent`.
  static GameOverPanel* Create(engine::SceneObject* parent);

  // The level buttons raise ModeSelect with their level id; home and play raise their events.
  void Init();
  // The price of the next game: shown only above 0, as "-{0}".
  void SetGameCost(int value);
  // Prepares the screen for a finished game and starts its animations.
  void PopulateView(const GameOverData& data);

  // A level button was pressed: ModeSelect is raised with its level id.
  void LevelButtonClick(engine::Button& button);
  bool FireworksOn() const { return _fireworksOn; }
  // The new-best celebration is playing (the result block and its buttons wait for it).
  bool Celebrating() const { return _celebrating; }

  // A press anywhere during the celebration ends it: the result block comes at once and its
  // buttons take the next tap (the coins were paid and the save invalidated before the screen).
  void OnPointerDown(const engine::PointerEventData& data) override;

  engine::ParticleEmitter* GetPsFireworks() const { return _psFireworks; }
  engine::GroupOpacity* GetFinalScoreGroup() const { return _finalScoreGroup; }
  LevelSelectPanel* GetLevelSelectPanel() const { return _levelSelectPanel; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // The level choice, like the main menu's: each button is named "button_" followed by its
  // level id.
  LevelSelectPanel* _levelSelectPanel = nullptr;
  engine::TextLabel* _labelCurrentScore = nullptr;
  engine::TextLabel* _labelBestScore = nullptr;
  engine::TextLabel* _labelEarnedCoins = nullptr;
  engine::Button* _buttonMultiplyReward = nullptr;
  engine::Button* _buttonPlay = nullptr;
  engine::Button* _buttonHome = nullptr;
  engine::SceneObject* _gameCostPanel = nullptr;
  engine::TextLabel* _gameCostValue = nullptr;
  engine::GroupOpacity* _finalScoreGroup = nullptr;
  engine::GroupOpacity* _newBestScoreGroups = nullptr;
  engine::SceneObject* _leftTrophy = nullptr;
  engine::SceneObject* _centerTrophy = nullptr;
  engine::SceneObject* _rightTrophy = nullptr;
  engine::ParticleEmitter* _psFireworks = nullptr;
  std::string _trophySfx = TROPHY_SOUND;

  void ShowResult(const GameOverData& data);
  void ShowCounts(const GameOverData& data, float fraction);
  void SetFireworks(bool on);
  void TryOfferMultiply();
  void EndCelebration();

  // The multiply offer is decided once no full-screen ad covers the screen.
  bool _multiplyOfferPending = false;
  bool _fireworksOn = false;
  bool _celebrating = false;
  GameOverData _shown;
  float _fireworksTimer = 0.0f;
  float _countProgress = 0.0f;
  bool _initialised = false;
};

}  // namespace game
