#pragma once
// The tutorial's overlay: transparent while the steps run, then the closing message inviting the
// player to merge up to the goal number; once it takes taps, a tap anywhere raises Click.
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/PointerEvents.h"
#include "ui/Panel.h"

namespace engine {
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class TutorialPanel final : public Panel, public engine::IPointerClickHandler {
 public:
  engine::Event<Panel&> Click;

  // Builds the overlay, inactive, under the interface canvas `parent`.
  static TutorialPanel* Create(engine::SceneObject* parent);

  void Init() {}
  void SetCanYouMergeVisible(bool visible);
  void SetTryReachValueText(const std::string& text);
  void SetTakesTaps(bool value);
  bool TakesTaps() const;

  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  engine::SceneObject* _canouMergePanel = nullptr;
  engine::TextLabel* _labelTryReachValue = nullptr;
  // The full-screen catcher of taps (off while the steps run, so the board gets the touches).
  engine::Image* _tapCatcher = nullptr;
};

}  // namespace game
