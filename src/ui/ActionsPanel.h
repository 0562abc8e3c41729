#pragma once
// The action counter: one pip per move of the turn, white while still available.
#include "ui/Panel.h"

namespace engine {
class SceneObject;
}

namespace game {

class ActionsPanel final : public Panel {
 public:
  static constexpr int PIP_COUNT = 5;

  // Builds the counter, active, under `parent` with `pips` pips.
  static ActionsPanel* Create(engine::SceneObject* parent, int pips = PIP_COUNT);

  // Pip i is shown exactly when i < max.
  void SetActionCountMax(int max);
  // Shown pip i is white when i < count, else grey.
  void SetActionCountCurrent(int count);

 private:
  // The pips are its children.
  engine::SceneObject* _root = nullptr;
};

}  // namespace game
