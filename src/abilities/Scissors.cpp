/*
 * Cuts every link on the board in one timed use. Activate pauses the turn timer, walks the
 * connections of all groups and starts a reusable effect on each, whose callback removes that one
 * link. A delayed call then leads to Finish, which resets the groups, releases the timer and
 * reports completion. The effects belong to the current scene, so the list of them is dropped when
 * the scene changes and trimmed when one of their objects is destroyed.
 */
#include "abilities/Scissors.h"

#include <algorithm>
#include <cmath>

#include "abilities/VFXScissors.h"
#include "board/GridElement.h"
#include "board/GroupManager.h"
#include "board/Table.h"
#include "turns/TurnController.h"
#include "platform/core/Current.h"
#include "platform/core/Random.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace game {

Scissors::Scissors(Table* table, TurnController* turnController) : _table(table), _turnController(turnController) {}

Scissors::~Scissors() {
  // The pending delayed call captures this, so it must be killed before the ability is freed.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  // The scene may already be gone (it is torn down with the frame loop); only a live one is told.
  if (_watchedScene != nullptr && engine::Current<engine::Scene>::TryGet() == _watchedScene) {
    _watchedScene->ObjectDestroyed.Remove(_destroyedSubscription);
  }
}

engine::Vec3 Scissors::ConnectorPosition(const GridElement* from, const GridElement* to) {
  if (from == nullptr && to == nullptr) return {};
  if (from == nullptr) return to->Position();
  if (to == nullptr) return from->Position();
  const engine::Vec3 a = from->Position();
  const engine::Vec3 b = to->Position();
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

void Scissors::WatchScene() {
  engine::Scene* scene = engine::Current<engine::Scene>::TryGet();
  if (scene == nullptr || scene == _watchedScene) return;
  // These pointers belong to the previous scene's objects and must not be reused in the new one.
  _effects.clear();
  _watchedScene = scene;
  // Effects destroyed with the scene (or by anyone else) are forgotten, never played again.
  _destroyedSubscription = scene->ObjectDestroyed.Add(
      [this](engine::SceneObject* object) {
        std::erase_if(_effects, [object](VFXScissors* e) { return e->Object() == object; });
      },
      this);
}

VFXScissors* Scissors::TakeEffect() {
  WatchScene();
  for (VFXScissors* effect : _effects) {
    // An effect still counts as playing during its delay, so two connections in one use never
    // share one.
    if (!effect->IsPlaying() && !effect->IsDestroyed()) return effect;
  }
  VFXScissors* effect = VFXScissors::Create(nullptr);
  // Copied only at creation: a later change to the template reaches new effects, while reused ones
  // keep their old length.
  effect->animationTime = _scissorsTemplate.animationTime;
  _effects.push_back(effect);
  return effect;
}

void Scissors::Activate(std::function<void()> onComplete) {
  OnComplete = std::move(onComplete);
  _active = true;
  if (_turnController != nullptr) _turnController->Pause(this);

  engine::Random random = engine::RandomFactory::CreateFromCurrent();
  float waitLength = 0.0f;

  if (_table != nullptr) {
    GroupManager& groups = _table->GroupManager();
    for (const auto& group : groups.groups) {
      for (const ElementsGroup::ConnectionEntry& connection : group->connections) {
        VFXScissors* effect = TakeEffect();
        effect->Object()->SetPosition(connection.connector != nullptr
                                          ? connection.connector->Position()
                                          : ConnectorPosition(connection.from, connection.to));
        effect->Object()->SetRotation(0.0f);
        waitLength = effect->animationTime;
        // Whole seconds of the effect, in hundredths: 0 to 0.99 s of delay for 1.5 s.
        const int hundredths = std::max(0, static_cast<int>(std::floor(effect->animationTime))) * 100;
        const float delay = static_cast<float>(random.Next(hundredths)) / 100.0f;
        GridElement* to = connection.to;
        Table* table = _table;
        // The cut runs later from the tween, so the connection lists are not changed while these
        // loops walk them.
        effect->Play([table, to] { table->GroupManager().TryRemoveConnection(to); }).SetDelay(delay);
      }
    }
  }

  // With no table or no connections the wait stays 0, and the use completes before Activate
  // returns.
  if (waitLength > 0.0f) {
    engine::DelayedCall(
        waitLength, [this] { Finish(); }, this);
  } else {
    Finish();
  }
}

void Scissors::Finish() {
  // With a 1.5 s wait and the cut at 1.2 s, an effect delayed by more than 0.3 s has not snipped
  // yet; Reset dissolves its link.
  if (_table != nullptr) _table->GroupManager().Reset();
  if (_turnController != nullptr) _turnController->Go(this);
  // Cleared before the callback, so a use started from there keeps its own active flag.
  _active = false;
  if (OnComplete) {
    // The callback may start the next use, which stores its own.
    std::function<void()> callback = OnComplete;
    callback();
  }
}

}  // namespace game
