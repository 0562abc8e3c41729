#pragma once
// The floating "+12" that rises from a merged chip: it pops in, drifts up and shrinks away.
#include "ui/Panel.h"

namespace engine {
class GroupOpacity;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CombinationValuePanel final : public Panel {
 public:
  static constexpr float SHOW_TIME = 0.7f;

  // Builds a hidden popup under `parent` (an interface object) and answers its component.
  static CombinationValuePanel* Create(engine::SceneObject* parent);

  void Init();
  // "+{0}".
  void SetValue(int value);
  void Show(PanelHandler onComplete = nullptr) override;
  using Panel::Hide;
  // Hides at once.
  void Hide(PanelHandler onComplete = nullptr) override;

  engine::TextLabel* GetLabelValue() const { return _labelValue; }

 private:
  engine::TextLabel* _labelValue = nullptr;

  engine::GroupOpacity* _opacityGroup = nullptr;
};

}  // namespace game
