#pragma once
// The screen around the board during a game: score, best score, today's best, coins, the star
// meter, the goal counter or the milestone target, the action counter and the turn timer, the
// pause button, the star button and the three ability buttons.
//
// It makes no game decision: the mode feeds it values and answers its two events. The ability
// corner (the three ability buttons, the star button and the unlock dialog, with what the buttons
// sell and the unlock presentation) is a GameplayAbilityButtons under the screen's root; the
// screen forwards to it. The reward claim flows of the gained-reward box and the reward-video
// button are a GameplayRewardFlows on the screen's object, given only the flows: the screen keeps
// the subscriptions and the 10 s video check, and forwards the flows' ClaimGainedReward.
#include <functional>
#include <memory>
#include <string>

#include "abilities/Ability.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "ui/GameplayViews.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ClaimRewardPanel;
class GameplayRewardFlows;

class AbilityUnlockPanel;
class ActionsPanel;
class CoinsPanel;
class Profile;
class BestScoreTodayPanel;
class Chip;
class GameplayAbilityButtons;
class GameplayAbilityPanel;
class GameplayMessagePanel;
class StarButton;
class Table;
class TimePanel;

class GameplayPanel final : public Panel {
 public:
  using GameplayPanelHandler = std::function<void(GameplayPanel&)>;
  // A scissors or bomb use: starts it and hands back its record, whose `finished` the panel
  // listens to until the use is over.
  using AbilityUseHandler = std::function<Ability::UseDataPtr()>;
  // The bonus time: hands back the action that starts the bonus time (after the flight).
  using BonusTimeHandler = std::function<std::function<void()>()>;

  static constexpr double REWARD_VIDEO_INTERVAL_SECONDS = 120.0;
  static constexpr float STAR_FLIGHT_END = 1.2f;
  static constexpr float GOAL_FLIGHT_TIME = 1.5f;

  std::function<void(bool)> WaitForInput;

  engine::Event<GameplayPanel&> PauseButtonClick;
  engine::Event<GameplayPanel&> ClaimGainedReward;

  // Builds the screen, hidden, under `parent` (the interface canvas), with its indicators and its
  // ability corner; the ability unlock dialog goes under `parent` too.
  static GameplayPanel* Create(engine::SceneObject* parent);

  // Where the board goes between the screen's top and bottom bars on a canvas of this size (the
  // game's camera frames it so). On a 9:16 canvas, and on a landscape one, the board is 118
  // canvas pixels a world unit with the gift box and the video button beside its upper rows. A
  // taller phone's canvas gives the board the width (chips are the game): it grows to fill the
  // column, up to 24 px from its sides, and the two side displays move into a row above it. A
  // canvas only a little taller than 9:16 keeps the board's size and sets it on the bottom bar,
  // so the room is above it, for the hint slot (and the side displays, when it is enough).
  struct BoardFrame {
    bool grown = false;          // false: the 9:16 framing, unchanged; true: the two below apply
    float pixelsPerUnit = 0.0f;  // canvas pixels a world unit
    float centreY = 0.0f;        // the board's centre, canvas pixels from the bottom
    bool displaysAbove = false;  // the gift box and the video button in the row over the board
  };
  static BoardFrame FrameBoard(engine::Vec2 canvasSize);
  static constexpr float TOP_BAR_HEIGHT = 450.0f;
  static constexpr float BOTTOM_BAR_HEIGHT = 400.0f;
  static constexpr float DISPLAY_ROW_HEIGHT = 180.0f;  // the side displays' row over a grown board
  static constexpr float BOARD_SIDE_MARGIN = 24.0f;
  static constexpr float BOARD_GAP = 12.0f;  // between the board and the bars

  // Once at start-up. The two action-count events are the table's UpdateMaxActionCount and
  // UpdateCurrentActionCount; the action counter follows them. The ability corner is initialised
  // with the same table and actions.
  void Init(Table* table, std::function<void()> Pause, std::function<void()> Unpause,
            std::function<void(bool)> waitForInput, engine::Event<int>& SetMaxActions,
            engine::Event<int>& SetCurrentActions);
  // The mode's four ability actions (none when it deactivates), handed to the ability corner.
  void SetAbilityImplementation(std::function<void()> starButtonClick, AbilityUseHandler scissorsButtonClick,
                                BonusTimeHandler bonusTimeButtonClick, AbilityUseHandler bombButtonClick);

  // --- values ---
  void PreparePanel(int bestScore, int todaysBestScore, int timesGoalReached, int score);
  // While the game stands still until the player touches the board (after an ad break, a reward
  // window, an unlock, a loaded game), the hint slot above the board says so.
  void SetWaitingHintVisible(bool visible);
  static constexpr const char* WAITING_HINT = "Touch a chip to go on";
  static constexpr const char* BEST_SCORE_TODAY = "Best score today!";
  void SetCurrentScore(int value);
  void SetHighScore(int value);
  void SetTodaysBestScore(int value);
  // "x {0}".
  void SetTimesGoalReachedValue(int value);
  void NewTodaysBestScoreReached();
  void SetCoinsValue(int value);
  // The star button's ring fills to `value` (a full ring becomes a charge) / its charges.
  void SetStarFillValue(float value);
  void SetStarsNumber(int value);
  // A star flies from `position` (world) to the star button, then the fill becomes `value`.
  void SetStarFillWithEffect(engine::Vec3 position, float value);
  void SetReachMilestoneUIVisisble(bool visible);
  void SetReachGoalUIVisible(bool visible);
  void SetMilestoneLabelValue(const std::string& text);
  void SetTargetImageIcon(const std::string& sprite);
  // A goal chip flies into the goal label; `onComplete` at 1.5 s.
  void MoveChipFromBoardToLabel(Chip* chip, std::function<void()> onComplete);

  // --- the gained-reward box (forwarded to its view; completions run at once without one) ---
  void SetGainedProgressValue(float value, std::function<void()> onComplete);
  void PlayGainedRewardUnlockAnimation(std::function<void()> onComplete);
  void PlayGainedRewardLockedAnimation();
  void ForceSetGainedRewardAvailable(bool available);
  void ResetGainedProgress();

  // --- the ability corner ---
  // At most one ability unlocks when a new game starts (bonus time, scissors, bomb in turn).
  void PrepareForNewGame();
  // The unlock presentations ("Bonus time", "Scissors", "Bomb").
  void PlayBonusTimeUnlockAnimation();
  void PlayScissorsUnlockAnimation();
  void PlayBombUnlockAnimation();

  // --- read-outs for scripts and tests ---
  float StarFill() const;
  int StarsNumber() const;
  // Seconds until the next reward video (120 s after the last finished one).
  double RewardVideoTimeLeft() const;
  engine::TextLabel* CoinsLabel() const;
  // A test's own gained-reward box and reward-video button in place of the built ones.
  void SetRewardViews(IGainedRewardView* gained, IRewardVideoView* video) {
    _gainedRewardPanel = gained;
    _panelRewardVideo = video;
  }
  // Whether the screen is waiting for a reward video to load (a test may start the wait again).
  void SetLookingForVideo(bool looking) { _lookingForVideo = looking; }
  // The upper edge of the board's frame in canvas pixels from the bottom; negative without a board.
  float BoardTopOnCanvas() const;
  // The frame drawn around the board's cells, in world units beyond the top row's cells.
  static constexpr float BOARD_FRAME = 0.17f;

  TimePanel* GetTimePanel() const { return _timePanel; }
  ActionsPanel* GetActionsPanel() const { return _actionsPanel; }
  GameplayMessagePanel* GetGameplayMessagePanel() const { return _gameplayMessagePanel; }
  BestScoreTodayPanel* GetBestScoreTodayPanel() const { return _bestScoreTodayPanel; }
  bool GetLookingForVideo() const { return _lookingForVideo; }
  StarButton* GetButtonStar() const { return _buttonStar; }
  GameplayAbilityButtons* GetAbilityButtons() const { return _abilityButtons; }
  GameplayAbilityPanel* GetButtonBonusTime() const { return _buttonBonusTime; }
  AbilityUnlockPanel* GetAbilityUnlockPanel() const { return _abilityUnlockPanel; }
  GameplayAbilityPanel* GetButtonScissors() const { return _buttonScissors; }
  GameplayAbilityPanel* GetButtonBomb() const { return _buttonBomb; }
  IGainedRewardView* GetGainedRewardPanel() const { return _gainedRewardPanel; }
  IRewardVideoView* GetPanelRewardVideo() const { return _panelRewardVideo; }
  GameplayRewardFlows* GetFlows() const { return _flows; }
  CoinsPanel* GetCoinsPanel() const { return _coinsPanel; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  engine::SceneObject* _blockReachMilestone = nullptr;
  engine::SceneObject* _blockReachGoal = nullptr;
  engine::TextLabel* _labelMilestoneValue = nullptr;
  engine::Image* _imageTargetIcon = nullptr;
  ActionsPanel* _actionsPanel = nullptr;
  // The gained-reward box and the reward-video button (built by Create; a test may put its own).
  IGainedRewardView* _gainedRewardPanel = nullptr;
  BestScoreTodayPanel* _bestScoreTodayPanel = nullptr;
  GameplayMessagePanel* _gameplayMessagePanel = nullptr;
  TimePanel* _timePanel = nullptr;
  IRewardVideoView* _panelRewardVideo = nullptr;
  engine::TextLabel* _labelScore = nullptr;
  engine::TextLabel* _labelBestScore = nullptr;
  engine::TextLabel* _labelTodaysBestScoreValue = nullptr;
  engine::TextLabel* _labelTimesGoalReached = nullptr;
  CoinsPanel* _coinsPanel = nullptr;
  engine::Button* _buttonPause = nullptr;
  // The ability corner and its pieces (built by Create; the dialog goes on the canvas).
  GameplayAbilityButtons* _abilityButtons = nullptr;
  AbilityUnlockPanel* _abilityUnlockPanel = nullptr;
  StarButton* _buttonStar = nullptr;
  GameplayAbilityPanel* _buttonBonusTime = nullptr;
  GameplayAbilityPanel* _buttonScissors = nullptr;
  GameplayAbilityPanel* _buttonBomb = nullptr;
  Table* _table = nullptr;
  std::function<void()> _pause;
  std::function<void()> _unpause;
  // The claim flows (built by Create) and the claim window they show (null: the first one in
  // the scene when a flow starts).
  GameplayRewardFlows* _flows = nullptr;
  ClaimRewardPanel* _panelClaimReward = nullptr;
  // True until the box and the video button are up (and again after a tap found no video).
  bool _lookingForVideo = true;

  // The claim flows: the gained-reward box's tap ("hidden" or "multiplier" by the remote value
  // "gained_reward_claim_window_type") and the reward-video button's tap, run by the flows.
  void HiddenGainedRewardFlow();
  void MultiplierGainedRewardFlow();
  void RevealedRewardVideoFlow();
  engine::SceneObject* MakeStarTrail(engine::SceneObject* parent);
  void UnsubscribeTable();
  // The gift box and the video button beside the board's upper rows, or in the row above a
  // grown board.
  void PlaceSideDisplays();
  float _placedForHeight = 0.0f;
  // Hands the flows what they need now; false without flows.
  bool AttachFlows();

  engine::Event<int>* _maxActionsEvent = nullptr;
  engine::Event<int>* _currentActionsEvent = nullptr;
  engine::SubscriptionId _maxActionsSubscription = 0;
  engine::SubscriptionId _currentActionsSubscription = 0;
  engine::SubscriptionId _tableGoneSubscription = 0;
  bool _initialised = false;
  // False once the panel is destroyed: handlers left on the board's events do nothing then.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
