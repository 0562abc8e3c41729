#pragma once
// The timed reward-video button on the gameplay screen: every two minutes it offers coins for a
// video; in between it shows the time left.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/time/TimeSpan.h"

#include "ui/GameplayViews.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class RewardVideoPanel final : public engine::Component, public IRewardVideoView {
 public:
  using RewardVideoPanelHandler = std::function<void(RewardVideoPanel& sender)>;

  engine::Event<RewardVideoPanel&> RewardButtonClick;

  // Builds the button (active, not available) under `parent` at `position` (canvas pixels).
  static RewardVideoPanel* Create(engine::SceneObject* parent, engine::Vec2 position = {0.0f, 0.0f});

  // Connects the button; starts not available.
  void Init();
  void SetAvailable(bool available) override;
  // The timer shows |span| as mm:ss.
  void SetTimespan(engine::TimeSpan span) override;
  void SetVisible(bool visible) override;

  bool IsAvailable() const;
  // "mm:ss" of |span|.
  static std::string FormatTimespan(engine::TimeSpan span);

 private:
  engine::TextLabel* _labelTimer = nullptr;
  engine::Button* _iconRewardAvailable = nullptr;
  engine::SceneObject* _iconRewardUnavailable = nullptr;

  // The square a press lands in, in the panel's own units (the panel is drawn at 0.58).
  static constexpr float HIT_SIZE = 240.0f;
  engine::SceneObject* _timerPill = nullptr;
  bool _initialised = false;
  // What the timer shows now, in whole seconds (it is asked to every frame; the text is made
  // only when the second changes).
  std::optional<long long> _shownSeconds;
  std::string _shownText;
};

}  // namespace game
