#pragma once
// The gameplay screen's ability corner: the bonus-time, scissors and bomb buttons, the star
// button and the unlock dialog, with what the screen does with them. It sells a use of an
// ability (a free use first, otherwise its coin price), starts it through the mode's
// implementation and keeps its button from selling another until the use is over; it flies the
// time-stop effect to the turn timer; it plays the unlock presentation and unlocks an ability
// when a new game starts.
//
// The gameplay screen owns one (under its root) and forwards to it; the mode reaches it through
// the screen's SetAbilityImplementation, PrepareForNewGame and Play...UnlockAnimation.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "abilities/Ability.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class AbilityUnlockPanel;
class GameplayAbilityPanel;
class StarButton;
class Table;

class GameplayAbilityButtons final : public engine::Component {
 public:
  // A scissors or bomb use: starts it and hands back its record.
  using AbilityUseHandler = std::function<Ability::UseDataPtr()>;
  // The bonus time: prepares it and hands back the action that starts it (after the flight).
  using BonusTimeHandler = std::function<std::function<void()>()>;
  // Builds the time-stop effect under `parent`.
  using EffectTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent)>;

  static constexpr const char* LOCKED_MESSAGE = "Unlocks after next <b>Play</b>";
  static constexpr float LOCKED_MESSAGE_TIME = 1.5f;
  // What each ability does, said while it waits for its target (the bomb, the star) or acts
  // (scissors, which take no target). The bomb's names the rows its band clears.
  static constexpr const char* SCISSORS_AIM_HINT = "Scissors: every link is cut";
  static constexpr const char* BOMB_AIM_HINT = "Tap a row: clears {0} rows";
  static constexpr const char* STAR_AIM_HINT = "Tap a cell: clears its row and column";
  static std::string BombAimHint(int rowsDelta);
  static constexpr const char* BOMB_AGAIN_LOG = "can activate bomb again";
  static constexpr const char* BONUS_TIME_TITLE = "Bonus time";
  static constexpr const char* SCISSORS_TITLE = "Scissors";
  static constexpr const char* BOMB_TITLE = "Bomb";
  static constexpr int UNLOCK_FREE_USES = 2;
  // The time-stop flight: 0.6 s grow, 1.1 s hold, 0.2 s swell, 0.2 s shrink, 2.1 s in all.
  static constexpr float TIMESTOP_FLIGHT_TIME = 2.1f;
  // The unlock presentation's flight home.
  static constexpr float UNLOCK_ICON_SCALE = 2.0f;
  static constexpr float UNLOCK_SCALE_BACK_TIME = 0.9f;
  static constexpr float UNLOCK_MOVE_BACK_TIME = 1.5f;

  enum class Kind { BonusTime, Scissors, Bomb };

  std::function<void(bool)> WaitForInput;
  // The screen's pieces this corner uses: the short message over the board, the turn timer's
  // icon position and its hourglass burst.
  std::function<void(const std::string& text, float seconds)> ShowMessage;
  std::function<engine::Vec3()> TimerIconPosition;
  // The hint slot's line for the ability in use (an empty text takes it away).
  std::function<void(const std::string& text)> ShowAimHint;
  std::function<void()> EmitFromHourglass;

  std::function<void()> StarButtonClick;
  AbilityUseHandler ScissorsButtonClick;
  BonusTimeHandler BonusTimeButtonClick;
  AbilityUseHandler BombButtonClick;

  bool canActivateBonusTime = true;
  bool canActivateScissors = true;
  bool canActivateBomb = true;

  // Builds the corner "abilityButtons" under `parent` (the gameplay screen's root): the three
  // ability buttons ("buttonBonusTime", "buttonScissors", "buttonBomb") and the star button;
  // the unlock dialog goes under `dialogParent` (null: under `parent`).
  static GameplayAbilityButtons* Create(engine::SceneObject* parent, engine::SceneObject* dialogParent = nullptr);

  // Once at start-up: prices, free uses and locks on the buttons, the profile's free-use changes
  // followed, taps connected, the scissors highlight following the board's groups.
  void Init(Table* table, std::function<void()> pause, std::function<void()> unpause,
            std::function<void(bool)> waitForInput);
  void SetAbilityImplementation(std::function<void()> starButtonClick, AbilityUseHandler scissorsButtonClick,
                                BonusTimeHandler bonusTimeButtonClick, AbilityUseHandler bombButtonClick);

  // A tap on an ability button (what the button's Click does).
  void OnAbilityButtonClick(Kind kind);

  // At most one ability unlocks when a new game starts: bonus time after the first game played,
  // scissors after the second, the bomb after the third, in that order.
  void PrepareForNewGame();
  void PlayBonusTimeUnlockAnimation();
  void PlayScissorsUnlockAnimation();
  void PlayBombUnlockAnimation();
  // The presentation: the dialog, then the icon flies home; the turn timer is held throughout.
  // A second presentation asked for while one plays follows it.
  void PlayAbilityUnlockAnimation(const std::string& title, GameplayAbilityPanel* button,
                                  std::function<void()> onComplete);

  void SetStarFillValue(float value);
  void SetStarsNumber(int value);

  GameplayAbilityPanel* Button(Kind kind) const;
  // The preview under the finger while the bomb or the star waits for its target: the band of
  // rows the bomb would clear, the star's row and column. Null while nothing is aimed.
  engine::SceneObject* AimPreview() const { return _aim == Aim::Bomb || _aim == Aim::Star ? _preview : nullptr; }
  bool IsPresentingUnlock() const { return _presenting; }

  AbilityUnlockPanel* GetAbilityUnlockPanel() const { return _abilityUnlockPanel; }
  StarButton* GetButtonStar() const { return _buttonStar; }
  GameplayAbilityPanel* GetButtonBonusTime() const { return _buttonBonusTime; }
  GameplayAbilityPanel* GetButtonScissors() const { return _buttonScissors; }
  GameplayAbilityPanel* GetButtonBomb() const { return _buttonBomb; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  AbilityUnlockPanel* _abilityUnlockPanel = nullptr;
  StarButton* _buttonStar = nullptr;
  GameplayAbilityPanel* _buttonBonusTime = nullptr;
  GameplayAbilityPanel* _buttonScissors = nullptr;
  GameplayAbilityPanel* _buttonBomb = nullptr;
  // The effect that flies from the bonus-time button to the turn timer (code-built when unset).
  EffectTemplate _vfxTimestopEffect;
  // Where flights are made (the gameplay screen's root; this object when unset).
  engine::SceneObject* _effectParent = nullptr;
  Table* _table = nullptr;
  std::function<void()> _pause;
  std::function<void()> _unpause;

  enum class Aim { None, Scissors, Bomb, Star };
  void StartAim(Aim aim, const std::string& hint);
  void EndAim();
  void UpdatePreview();
  void PlaceCells(engine::SceneObject* image, int firstX, int lastX, int firstY, int lastY) const;
  struct PendingUnlock {
    std::string title;
    GameplayAbilityPanel* button = nullptr;
    std::function<void()> onComplete;
  };

  bool IsLocked(Kind kind) const;
  int FreeUses(Kind kind) const;
  void SetFreeUses(Kind kind, int value) const;
  int Price(Kind kind) const;
  bool& CanActivate(Kind kind);
  bool HasImplementation(Kind kind) const;
  // What one use was paid with: a free use or coins.
  struct Payment {
    bool freeUse = false;
    int coins = 0;
  };
  Payment Pay(Kind kind);
  void Refund(Kind kind, const Payment& paid);
  void StartUse(Kind kind, const Payment& paid);
  void PlayTimestopFlight(std::function<void()> startBonusTime, std::function<void()> refund);
  engine::SceneObject* MakeTimestopEffect(engine::SceneObject* parent) const;
  void StartUnlockPresentation(PendingUnlock unlock);
  void VeilUnlockDialogUnderAnother();
  void UpdateScissorsHighlight();

  bool _initialised = false;
  bool _presenting = false;
  Aim _aim = Aim::None;
  // The preview's two bars (a row band, a column), on the "UI" layer over the raised chips.
  engine::SceneObject* _preview = nullptr;
  engine::SceneObject* _previewRows = nullptr;
  engine::SceneObject* _previewColumn = nullptr;
  std::deque<PendingUnlock> _pendingUnlocks;
  // The unlock dialog's parts are kept clear while another dialog is over it.
  bool _unlockVeiled = false;
  Table* _groupsTable = nullptr;
  engine::Scene* _tableGoneScene = nullptr;
};

}  // namespace game
