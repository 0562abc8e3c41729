#pragma once
// The pause screen of a game: close (resume), the music and sound switches, restart and back to the
// main menu. The mode shows it on the pause button and answers its three events.
#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "ui/Toggle.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class PausePanel final : public engine::Component {
 public:
  using PausePanelHandler = std::function<void(PausePanel&)>;
  static constexpr float ANIM_TIME = 0.2f;
  // Its own sorting: over the game's raised layers, under the quit question.
  static constexpr int SORTING_ORDER = 940;

  engine::Event<PausePanel&> CloseButtonClick;
  engine::Event<PausePanel&> RestartButtonClick;
  engine::Event<PausePanel&> EndButtonClick;

  // Builds the screen, hidden, under `parent`.
  static PausePanel* Create(engine::SceneObject* parent);

  // Buttons raise the events; the toggles switch the stored settings.
  void Init();
  // Logs "pause_menu_open", refreshes the toggles, zooms and fades in over 0.2 s.
  void Show();
  // Logs "pause_menu_close", zooms and fades out over 0.2 s; deactivates when the zoom ends and
  // calls `onComplete` when the fade ends.
  void Hide(std::function<void()> onComplete = nullptr);
  void RefreshToggles();

  Toggle* GetBgmToggle() const { return _bgmToggle; }
  Toggle* GetSfxToggle() const { return _sfxToggle; }

 protected:
  void OnDestroy() override;

 private:
  engine::Button* _closeButton = nullptr;
  Toggle* _bgmToggle = nullptr;
  Toggle* _sfxToggle = nullptr;
  engine::Button* _restartButton = nullptr;
  engine::Button* _mainButton = nullptr;
};

}  // namespace game
