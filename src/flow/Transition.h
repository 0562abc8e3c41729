#pragma once
// The full-screen fade between the menu and a game: it covers the screen (1 s), lets its caller
// swap what is shown while covered, waits 1 s and uncovers it again (1 s). No touch reaches the
// game meanwhile: the input event system and the transition's own raycaster are off throughout.
#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class GroupOpacity;
class SceneObject;
}  // namespace engine

namespace game {

class Transition final : public engine::Component {
 public:
  static constexpr float IN_TIME = 1.0f;
  static constexpr float OUT_TIME = 1.0f;
  static constexpr float HOLD_TIME = 1.0f;
  static constexpr int TOP_SORTING_ORDER = 1000;

  // The first Transition of the scene, looked up on first use and remembered (until destroyed).
  static Transition* INST();

  // Plays the fade; OnMidpoint runs when the screen is fully covered, OnComplete when it is clear
  // again. Either may be empty. Without a transition in the scene both run at once (with an
  // error line) so the caller's flow goes on.
  static void Do(std::function<void()> OnMidpoint, std::function<void()> OnComplete);

  // Builds a transition under `parent` (an interface object; null: on a canvas of its own above
  // every other): a full-screen black cover with a group opacity, clear and not catching touches.
  static Transition* Create(engine::SceneObject* parent);

  // The transition's own input switch (any component whose enabled flag lets touches reach the
  // transition's interface); may stay null.
  engine::Component* raycaster = nullptr;

  // The opacity of the cover.
  engine::GroupOpacity* Cover() const;
  bool IsRunning() const { return _running > 0 || !_queued.empty(); }

 protected:
  void OnDestroy() override;

 private:
  void Play(std::function<void()> onMidpoint, std::function<void()> onComplete);
  void SetInputEnabled(bool enabled);

  int _running = 0;
  // True while the only running transition's cover lifts (taps are taken then).
  bool _lifting = false;
  // Transitions asked for while a cover lifts; each plays once the one before is clear.
  struct Queued {
    std::function<void()> onMidpoint;
    std::function<void()> onComplete;
  };
  std::vector<Queued> _queued;
  engine::GroupOpacity* _fadedGroup = nullptr;
  inline static Transition* _inst = nullptr;
};

}  // namespace game
