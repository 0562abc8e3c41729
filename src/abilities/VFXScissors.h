#pragma once
// The small pair of scissors that appears on a connection, opens, snips it and shrinks away. The
// scissors ability makes one per connection from its template ("VFX/scissors_sever") and plays
// it, possibly after a random delay.
//
// Timeline from the start of the effect: grows in (0 - 0.55 s, out-bounce), opens its blades at
// 0.9 s, cuts at 1.2 s (the midpoint callback) while closing them, shrinks away from 1.8 s and
// ends at 2.1 s. The object then stays in the scene at scale 0, ready to be played again.
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class SceneObject;
}

namespace game {

class VFXScissors final : public engine::Component {
 public:
  static constexpr const char* RESOURCE_PATH = "VFX/scissors_sever";
  // The objects' name in the scene (a path-like name would not be findable by path).
  static constexpr const char* OBJECT_NAME = "scissors_sever";
  static constexpr float DEFAULT_ANIMATION_TIME = 1.5f;
  static constexpr float GROW_TIME = 0.55f;
  static constexpr float OPEN_AT = 0.9f;
  static constexpr float MIDPOINT_AT = 1.2f;
  static constexpr float BLADE_TIME = 0.3f;
  static constexpr float BLADE_ANGLE = 20.0f;
  static constexpr float SHRINK_AT = 1.8f;
  static constexpr float SHRINK_TIME = 0.3f;
  static constexpr float END_AT = SHRINK_AT + SHRINK_TIME;

  // How long the scissors ability waits for its effects; read by the ability from the template.
  float animationTime = DEFAULT_ANIMATION_TIME;

  // Builds one effect object (blades and pivot) under `parent` (null: a root of the scene), at
  // scale 0, drawn on `sortingLayer` above the chips.
  static VFXScissors* Create(engine::SceneObject* parent = nullptr, const std::string& sortingLayer = "Default");

  // Plays the effect once; `OnMidpoint` is the cut. The returned sequence has not started yet,
  // so the caller may still delay it.
  engine::Sequence Play(std::function<void()> OnMidpoint);
  // Between Play and the end of the effect (its delay included).
  bool IsPlaying() const;

 protected:
  void OnDestroy() override;

 private:
  engine::SceneObject* _leftPart = nullptr;
  engine::SceneObject* _rightPart = nullptr;

  engine::Sequence _sequence;
};

}  // namespace game
