#pragma once
// The settings screen of the main menu: the sound-effect and music switches, the high-contrast
// look's and the reduce-motion switches, feedback mail, the store page, close. It zooms in from twice its size while
// fading in, and back out.
#include "ui/widgets/Toggle.h"
#include "platform/scene/Component.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class SettingsPanel final : public engine::Component {
 public:
  static constexpr float ANIM_TIME = 0.2f;

  // Builds the screen, hidden, under `parent`.
  static SettingsPanel* Create(engine::SceneObject* parent);

  // Toggles from the current settings, their taps write the settings back; the buttons wired.
  void Init();
  // Logs "settings_menu_open", refreshes the toggles, zooms and fades in over 0.2 s.
  void Show();
  // Logs "settings_menu_close", zooms and fades out over 0.2 s, deactivates at the end.
  void Hide();
  // Brings the toggles up to the current settings.
  void RefreshToggles();

  Toggle* GetMusicToggle() const { return _musicToggle; }

 protected:
  void OnDestroy() override;

 private:
  Toggle* _soundToggle = nullptr;
  Toggle* _musicToggle = nullptr;
  // On: the high-contrast look. A tap stores the choice and the game takes the look at once.
  Toggle* _themeToggle = nullptr;
  // On: no screen shakes or bursts (the browser's own "reduce motion" counts too).
  Toggle* _motionToggle = nullptr;
  engine::Button* _buttonFeedback = nullptr;
  engine::Button* _rateUsButton = nullptr;
  engine::Button* _closeButton = nullptr;
};

}  // namespace game
