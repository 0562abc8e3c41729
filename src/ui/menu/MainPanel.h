#pragma once
// The main menu: the level choice with its price tag, Play (or Continue), the wheel and the daily
// bonus with their countdowns, settings, feedback, the coin counter, and the rating dialog offered
// from the second launch on.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "ui/widgets/Panel.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CoinsPanel;
class LevelSelectPanel;
class RateUsPanel;
class SettingsPanel;

class MainPanel final : public Panel {
 public:
  using ModeHandler = std::function<void(const std::string& modeId)>;
  // A free wheel spin comes back this long after the last one.
  static constexpr double FREE_SPIN_HOURS = 3.0;
  static constexpr float CORNER_ICON_POP_TIME = 0.3f;

  engine::Event<Panel&> PlayButtonPress;
  engine::Event<Panel&> WheelButtonPress;
  engine::Event<Panel&> DailyButtonPress;
  engine::Event<Panel&> DevButtonPress;
  engine::Event<const std::string&> ModeSelect;

  // The daily bonus's state, asked every frame (the daily rewards set these). While
  // `isDailyBonusAvailable` is unset or true the daily-bonus countdown is hidden.
  std::function<bool()> isDailyBonusAvailable;
  std::function<std::string()> timeUntilNextBonusText;

  // Builds the menu, hidden, under `parent`, with its selector, settings and rating dialog.
  static MainPanel* Create(engine::SceneObject* parent);

  // Start-up wiring, in order: rating dialog, selector, play, settings, coins, the rating offer,
  // wheel, daily bonus, feedback, developer.
  void Init();
  // Logs "main_menu_open", then the base fade-in.
  void Show(PanelHandler onComplete = nullptr) override;

  // The selector's tap: mode id from the button's name, ModeSelect, restyles Play. An unknown id
  // throws NotImplementedError("unexpected value " + id).
  void SelectStartingGameModeButtonClick(engine::Button& button);
  void SetContinueButtonVisibleAndSelected();
  void SetContinueButtonHiddenAndDeselect();
  // The price tag: visible only for a positive value, reading "-{0}".
  void SetGameCost(int value);
  // Background `index` on, the others off.
  void ActivateBackground(int index);
  // Calls `onComplete` at once.
  void DropCoins(int value, std::function<void()> onComplete);
  // None hides the banner.
  void SetEventBanner(const std::string& sprite);
  void SetCornerIcon(const std::string& sprite);

  // The text on the play button ("Play" or "Continue").
  std::string PlayButtonText() const;
  // Free-spin countdown text for this much time since the last spin: "hh:mm:ss" of the rest.
  static std::string FreeSpinCountdownText(double secondsSinceSpin);
  // The menu's dialogs and its coin counter (built by Create).
  SettingsPanel* GetSettingsPanel() const { return _settingsPanel; }

  CoinsPanel* GetCoinPanel() const { return _coinPanel; }
  LevelSelectPanel* GetLevelSelectPanel() const { return _levelSelectPanel; }
  const std::string& GetContinueButtonSprite() const { return _continueButtonSprite; }
  const std::string& GetPlayButtonSprite() const { return _playButtonSprite; }
  const std::vector<engine::SceneObject*>& GetBackgrounds() const { return _backgrounds; }
  RateUsPanel* GetRateUsPanel() const { return _rateUsPanel; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  engine::Image* _cornerIconImage = nullptr;
  engine::SceneObject* _dailySpinLabelBG = nullptr;
  engine::TextLabel* _labelFreeSpinTimer = nullptr;
  engine::SceneObject* _dailyBonusLabelBG = nullptr;
  engine::TextLabel* _labelDailBonusTimer = nullptr;
  engine::Button* _buttonWheel = nullptr;
  engine::Button* _buttonDailyBonus = nullptr;
  engine::Button* _buttonDev = nullptr;
  engine::Button* _buttonPlay = nullptr;
  engine::Button* _settingsButton = nullptr;
  engine::Button* _buttonFeedback = nullptr;
  RateUsPanel* _rateUsPanel = nullptr;
  LevelSelectPanel* _levelSelectPanel = nullptr;
  SettingsPanel* _settingsPanel = nullptr;
  std::string _playButtonSprite = "button_play";
  std::string _continueButtonSprite = "button_continue";
  engine::SceneObject* _gameCostPanel = nullptr;
  engine::TextLabel* _gameCostValue = nullptr;
  CoinsPanel* _coinPanel = nullptr;
  // One background per mode: 0 easy, 1 medium, 2 hard, 3 infinity.
  std::vector<engine::SceneObject*> _backgrounds;
  engine::Image* _eventBanner = nullptr;

  engine::TextLabel* _labelPlay = nullptr;
  engine::SubscriptionId _selectSubscription = 0;
};

}  // namespace game
