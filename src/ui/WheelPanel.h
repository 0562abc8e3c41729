#pragma once
// The wheel of rewards: a wheel of equal sectors, one reward each. A spin speeds the wheel up,
// lets it run for a random while, slows it down and stops; the sector under the pointer is the
// reward, announced through SpinEnd. Two layouts: the main menu's twelve sectors (paid with the
// spins the player holds, with the free-spin countdown) and the six sectors of the wheel found
// on the board (paid with a video). The callers own the spin counters and the claiming.
//
// Objects (under "WheelPanel"): "fadeGroup" (backdrop, headers, countdown, buttons) and
// "wheelGroup" (the turning "rotatingSprite", "entriesRoot" with "sector0".."sector11" riding on
// it, "lightsRoot" with "light0".., and the pointer).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/TimeSpan.h"
#include "platform/tween/Tween.h"
#include "presentation/IconsBank.h"
#include "rewards/WheelPopulationData.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class GroupOpacity;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class TextImageEntry;

class WheelPanel final : public Panel {
 public:
  // The extra decoration of the spin button.
  enum class SpinButtonUniqueElements { None = 0, CoinPrice = 1, AdVideo = 2 };
  // Takes the won reward: its kind and amount.
  using SpinEndHandler = engine::Event<RewardType, int>;

  static constexpr int SECTOR_INSTANCES = 12;
  static constexpr int LIGHT_COUNT = 16;
  // Degrees per second at full speed.
  static constexpr float SPIN_SPEED_MAX = 360.0f;
  static constexpr float SPIN_UP_TIME = 1.5f;
  static constexpr float SPIN_DOWN_TIME = 1.7f;
  static constexpr float REWARD_WAIT_TIME = 1.2f;
  static constexpr float IDLE_LIGHTS_STEP = 0.5f;
  static constexpr float RUNNING_LIGHTS_STEP = 0.05f;
  static constexpr int RUNNING_LIGHTS_TAIL = 3;
  static constexpr float WIN_LIGHTS_STEP = 0.1f;
  static constexpr double FREE_SPIN_HOURS = 3.0;

  engine::Event<Panel&> SpinStart;
  engine::Event<Panel&> SpinButtonPress;
  SpinEndHandler SpinEnd;

  // Builds the panel, hidden, under `parent`.
  static WheelPanel* Create(engine::SceneObject* parent);

  // Once at start-up: the close button hides the panel, the spin button raises SpinButtonPress,
  // the idle lights start, and the twelve sector labels are made (hidden).
  void Init();
  // The main menu's layout, with the spin counter and the free-spin countdown.
  void SetDailyState();
  // The layout of the wheel found on the board: the video header, no countdown.
  void SetGameplayWheelSpinState();
  // Back to angle 0, one label per entry around the wheel, the wheel image for that many sectors.
  void PopulateWheel(const WheelPopulationData& data);

  void SetSpinButtonText(const std::string& text, engine::TextAlignment alignment);
  void SetCustomSpinButtonIcon(SpinButtonUniqueElements element);
  void SetSpinsPurchaseCost(int value);
  // "{0} spins" ("1 spin").
  void SetSpinCounter(int spins);
  // Whether the spin button can be used at all (the purchase without the coins for it): a
  // disabled button is drawn grey. Every layout starts with it enabled.
  void SetSpinButtonEnabled(bool enabled);
  // The small line under the spin button (what a purchase lacks); empty hides it.
  void SetSpinNote(const std::string& text);
  void SetTimespanVisible(bool visible);
  // "Next free spin in <color=green>hh:mm:ss</color>" of the span's absolute value.
  void SetTimespan(engine::TimeSpan span);
  // Full speed, or standing still.
  void SetSpinning(bool spinning);
  // The spin and the running lights. Refused (with a warning) while a spin is under way.
  void StartSpin();
  void SetButtonsVisible(bool visible);
  // Both buttons; a button that takes no tap is drawn grey (while the wheel grows and spins).
  void SetButtonsInteractable(bool interactable);
  // The face of a button that takes no tap (white text on it stays readable).
  static constexpr engine::Color DISABLED_FACE{0.40f, 0.44f, 0.52f, 1.0f};
  // The wheel grows out of a world position (a point of the board) into the middle of the panel;
  // the buttons take taps once the backdrop has faded in.
  void ShowFromPosition(engine::Vec3 worldPosition);
  // The idle light pattern (callers bring it back after a claim).
  void IdleBlink();

  // --- read-outs ---
  // The wheel's angle in degrees, 0 <= z < 360 (the sectors' parent, counter-clockwise).
  float WheelRotation() const { return _wheelAngle; }
  float CurrentSpinSpeed() const { return _currentSpinSpeed; }
  const std::optional<WheelPopulationData>& PopulationData() const { return _populationData; }
  bool IsSpinInProgress() const;
  bool IsLightOn(int index) const;
  // The sector the wheel stands on now.
  std::optional<WheelPopulationData::EntryData> CurrentResult() const;
  // Turns the wheel to an angle (its image and its labels together).
  void SetWheelRotation(float degrees);

  const std::vector<TextImageEntry*>& GetSectorInstances() const { return _sectorInstances; }
  const std::string& Get12sectors() const { return _12sectors; }
  const std::string& Get4sectors() const { return _4sectors; }
  const std::vector<SpriteEntry>& GetSpritesDataset() const { return _spritesDataset; }
  void SetSpritesDataset(std::vector<SpriteEntry> sprites) { _spritesDataset = std::move(sprites); }
  engine::GroupOpacity* GetWheelGroup() const { return _wheelGroup; }
  engine::GroupOpacity* GetFadeGroup() const { return _fadeGroup; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  engine::GroupOpacity* _fadeGroup = nullptr;
  engine::GroupOpacity* _wheelGroup = nullptr;
  engine::Button* _buttonClose = nullptr;
  engine::SceneObject* _panelHeaderAd = nullptr;
  engine::SceneObject* _panelHeaderSpins = nullptr;
  engine::TextLabel* _labelSpins = nullptr;
  engine::Image* _rotatingSprite = nullptr;
  engine::TextLabel* _labelTimer = nullptr;
  engine::Button* _buttonSpin = nullptr;
  engine::TextLabel* _labelSpinButton = nullptr;
  engine::SceneObject* _containerSpinCost = nullptr;
  engine::SceneObject* _containerSpinAd = nullptr;
  engine::TextLabel* _labelSpinCost = nullptr;
  engine::SceneObject* _entriesRoot = nullptr;
  engine::SceneObject* _lightsRoot = nullptr;
  std::vector<SpriteEntry> _spritesDataset;
  std::string _12sectors = "wheel_12_sectors";
  std::string _4sectors = "wheel_6_sectors";
  std::vector<TextImageEntry*> _sectorInstances;
  std::vector<engine::SceneObject*> _dividers;

  engine::SceneObject* _timerPill = nullptr;
  enum class Lights { Idle, Running, Win };
  void Spin();
  void FinishSpin();
  void StartLights(Lights pattern);
  void StepLights();
  void SetLight(int index, bool on);
  void UpdateCountdown();

  std::optional<WheelPopulationData> _populationData;
  float _currentSpinSpeed = 0.0f;
  engine::Sequence _lightsSeq;
  engine::Sequence _spinSeq;
  engine::Sequence _showSeq;
  bool _updateTimer = false;
  engine::Vec3 _basePos{};
  // Where the wheel stands in the panel (it grows from the board into here).
  engine::Vec3 _wheelHome{};
  float _distanceRotated = 0.0f;
  float _wheelAngle = 0.0f;
  Lights _lights = Lights::Idle;
  int _lightsStep = 0;
  std::vector<engine::Image*> _lightImages;
  std::vector<bool> _lightStates;
  std::optional<engine::Random> _random;
  bool _initialised = false;
  engine::TextLabel* _labelSpinNote = nullptr;
  // The faces' own colours while they are drawn disabled.
  std::optional<engine::Color> _spinFaceColor;
  std::optional<engine::Color> _closeFaceColor;
  bool _buttonsInteractable = true;
  bool _spinEnabled = true;
  void ApplyButtonLooks();
};

}  // namespace game
