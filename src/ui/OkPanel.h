#pragma once
// A plain message with an OK button; its card pops in.
#include "platform/core/Event.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class OkPanel final : public Panel {
 public:
  static constexpr float POPUP_TIME = 0.7f;

  engine::Event<Panel&> OkButtonClick;

  // Builds it hidden; its OK button is wired at once.
  static OkPanel* Create(engine::SceneObject* parent);

  // Full opacity at once, the card scales 0 -> 1 over 0.7 s (out-back), then `onComplete`.
  void Show(PanelHandler onComplete = nullptr) override;
  // The message on the card.
  void SetText(const std::string& text);

 private:
  engine::SceneObject* _popup = nullptr;
  engine::Button* _buttonOk = nullptr;

  engine::TextLabel* _labelText = nullptr;
};

}  // namespace game
