#pragma once
// The moment in which the player picks a cell for the bomb or the cross explosion: the screen
// darkens except for the chips, chips cannot be dragged, and every press of the primary pointer
// is handed to the waiting ability as a world position. The ability decides whether the tap
// counts; there is no cancel.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class SceneObject;
}

namespace game {

class Table;

class TargetSelectMode final : public engine::Component {
 public:
  using AbilityModeClickHandler = std::function<void(TargetSelectMode* sender, engine::Vec3 worldPosition)>;

  static constexpr float FADE_OUT_TIME = 0.5f;
  static constexpr const char* HIGHLIGHT_LAYER = "Highlight";
  static constexpr const char* DEFAULT_LAYER = "Default";

  // True while the mode waits for a tap.
  bool inputEnabled = false;
  // A press of the primary pointer while waiting, in world units.
  engine::Event<TargetSelectMode*, engine::Vec3> Click;

  // Builds the mode on its own object "TargetSelectMode" and, under `overlayParent` (the
  // interface canvas; null: no overlay), the overlay "abilityModeUI", hidden. The overlay
  // swallows taps, so nothing behind it reacts while a target is picked.
  static TargetSelectMode* Create(engine::SceneObject* overlayParent);

  void Init(Table* table);
  // Starts waiting: overlay shown, board input off, chips lifted to the highlight layer.
  void Activate();
  // Stops waiting: chips back on the default layer, the overlay fades out over 0.5 s, then the
  // board takes input again (unless `restoreBoardInput` is false: an ability that goes on acting
  // on the board turns it back on itself when it is done), the overlay hides and `onComplete`
  // runs.
  void Deactivate(std::function<void()> onComplete = nullptr, bool restoreBoardInput = true);

  // Whether the overlay's fade-out is still running.
  bool IsFadingOut() const { return _fade.IsActive(); }
  // Expires when the mode is freed: the abilities outlive the scene and must know whether
  // there is still a mode to unsubscribe from.
  std::weak_ptr<const int> Lifetime() const { return _lifetime; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // The darkening overlay (with a group opacity), shown while the mode is active.
  engine::SceneObject* _abilityModeUI = nullptr;
  Table* _table = nullptr;

  engine::Tween _fade;
  bool _pointerWasHeld = false;
  std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

}  // namespace game
