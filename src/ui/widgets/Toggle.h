#pragma once
// An on/off image button: a tap flips it, swaps its sprite and raises Click. Owners set IsOn
// from the stored setting when they start and write the new value back on Click.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/PointerEvents.h"

namespace engine {
class Image;
}

namespace game {

class Toggle final : public engine::Component, public engine::IPointerClickHandler {
 public:
  using ToggleHandler = std::function<void(Toggle&)>;

  // Raised after a tap has flipped the toggle (IsOn is already the new value).
  engine::Event<Toggle&> Click;

  bool IsOn() const { return _value; }
  // Stores the state and shows its sprite; raises nothing.
  void SetIsOn(bool value);

  // The image whose sprite is swapped; without one, the image on the toggle's own object.
  void SetTarget(engine::Image* target) { _target = target; }
  void SetSprites(std::string on, std::string off);
  const std::string& OnSprite() const { return _on; }
  const std::string& OffSprite() const { return _off; }

  // A tap: flip, then Click.
  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  engine::Image* Target();

  engine::Image* _target = nullptr;
  std::string _on;
  std::string _off;
  bool _value = true;
};

}  // namespace game
