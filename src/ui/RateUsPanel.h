#pragma once
// "Do you like the game?": five stars. Five opens the store page; fewer are thanked and
// remembered; close asks again at the next launch.
#include <vector>

#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class RateUsPanel final : public Panel {
 public:
  static RateUsPanel* Create(engine::SceneObject* parent);

  void Init();

  const std::vector<engine::Button*>& GetDoNotRate() const { return _doNotRate; }
  engine::Button* Get5star() const { return _5star; }

 private:
  // The rating buttons below five stars, one star first.
  std::vector<engine::Button*> _doNotRate;
  engine::Button* _5star = nullptr;
  engine::Button* _buttonClose = nullptr;
};

}  // namespace game
