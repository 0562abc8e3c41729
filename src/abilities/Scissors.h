#pragma once
// Scissors: cut every connection on the board. One scissors effect plays on each connection,
// each after its own random delay, and snips its connection when it reaches its cut; when the
// effect's length has passed, whatever is still linked is dissolved and the use completes. The
// turn timer is held meanwhile.
#include <functional>
#include <vector>

#include "abilities/Ability.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class Table;
class TurnController;
class VFXScissors;
class GridElement;

class Scissors final : public Ability {
 public:
  // What the ability reads from its effect template, loaded once as "VFX/scissors_sever".
  struct EffectTemplate {
    float animationTime = 1.5f;
  };

  std::function<void()> OnComplete;

  Scissors(Table* table, TurnController* turnController);
  ~Scissors() override;

  void Activate(std::function<void()> onComplete);

  // The effect template (its animationTime may be tuned).
  EffectTemplate& ScissorsTemplate() { return _scissorsTemplate; }
  // Effects made so far (they stay in the scene and are played again by later uses).
  const std::vector<VFXScissors*>& Effects() const { return _effects; }
  // Whether a use is between its start and its completion.
  bool IsActive() const { return _active; }

  // Where a connection without a connector object has its effect: the middle of its two chips.
  static engine::Vec3 ConnectorPosition(const GridElement* from, const GridElement* to);

 private:
  // An effect that is not playing, or a new one.
  VFXScissors* TakeEffect();
  void WatchScene();
  void Finish();

  Table* _table;
  TurnController* _turnController;
  EffectTemplate _scissorsTemplate;
  std::vector<VFXScissors*> _effects;
  engine::Scene* _watchedScene = nullptr;
  engine::SubscriptionId _destroyedSubscription = 0;
  bool _active = false;
};

}  // namespace game
