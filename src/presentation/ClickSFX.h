#pragma once
// Plays a clip through the sound controller when its object is tapped. The object needs a
// raycast target (an image) to be tapped at all.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/PointerEvents.h"

namespace game {

class ClickSFX final : public engine::Component, public engine::IPointerClickHandler {
 public:
  void SetClip(std::shared_ptr<const engine::AudioClip> clip) { _clip = std::move(clip); }
  const std::shared_ptr<const engine::AudioClip>& GetClip() const { return _clip; }

  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  std::shared_ptr<const engine::AudioClip> _clip;
};

}  // namespace game
