#pragma once
// "AD BREAK" between turns: the A and the D drop in, then the banner slides up, then the ad.
#include <functional>

#include "platform/core/Math.h"
#include "ui/Panel.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

class AdBreakPanel final : public Panel {
 public:
  static constexpr float ANIMATION_TIME = 2.45f;

  // Home positions (anchored), recorded by Show.
  engine::Vec2 aPos{};
  engine::Vec2 dPos{};
  engine::Vec2 breakPos{};

  static AdBreakPanel* Create(engine::SceneObject* parent);

  // Records the home positions, puts the parts at their start positions, then the base fade-in.
  void Show(PanelHandler onComplete = nullptr) override;
  // The drop-in; `OnFinish` 2.45 s after the start.
  void PlayAnimation(std::function<void()> OnFinish);

  // Where each part starts from.
  engine::Vec2 AStart() const { return {aPos.x, aPos.y + 1000.0f}; }
  engine::Vec2 DStart() const { return {dPos.y, dPos.y + 1000.0f}; }
  engine::Vec2 BreakStart() const { return {0.0f, breakPos.y - 1000.0f}; }

  // The banner fades in while it rises (from 0.05 s into its move).
  static constexpr float BREAK_FADE_TIME = 0.25f;

  engine::RectTransform* GetARect() const { return _aRect; }
  engine::RectTransform* GetDRect() const { return _dRect; }
  engine::RectTransform* GetBreakRect() const { return _breakRect; }

 protected:
  void OnDestroy() override;

 private:
  engine::RectTransform* _aRect = nullptr;
  engine::RectTransform* _dRect = nullptr;
  engine::RectTransform* _breakRect = nullptr;

  void SetBreakAlpha(float alpha);
};

}  // namespace game
