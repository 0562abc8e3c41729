#pragma once
// A short message over the board ("Unlocks after next <b>Play</b>") that goes away by itself.
#include <string>

#include "platform/tween/Tween.h"
#include "ui/Panel.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class GameplayMessagePanel final : public Panel {
 public:
  static constexpr float DEFAULT_TIME = 1.5f;

  // The running hide timer.
  engine::Tween seq;

  static GameplayMessagePanel* Create(engine::SceneObject* parent);

  // Shows `value`, hidden again `timer` seconds after the last call.
  void ViewText(const std::string& value, float timer = DEFAULT_TIME);

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _labelValue = nullptr;
};

}  // namespace game
