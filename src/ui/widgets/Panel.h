#pragma once
// Every screen, dialog and overlay: shown with a short fade-in, hidden with a short fade-out,
// and telling its caller when the fade has ended. Callers never switch a panel's visibility
// themselves; they call Show or Hide and go on in the completion callback.
//
// The panel's object carries a GroupOpacity (one opacity for the panel and its children), looked
// up on every call. A Show or Hide does not cancel a fade still running on the same panel: both
// run on the same opacity and both completions fire; callers chain through the callbacks instead.
//
// A subclass that overrides one Hide should bring the other into scope (`using Panel::Hide;`).
#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace engine {
class GroupOpacity;
}

namespace game {

class Panel : public engine::Component {
 public:
  // Takes the panel that finished. Panels also use it for their own button events.
  using PanelHandler = std::function<void(Panel& sender)>;

  static constexpr float SHOW_FADE_TIME = 0.3f;
  static constexpr float HIDE_FADE_TIME = 0.1f;

  // Raised when the base fade-in has ended, before the Show callback.
  engine::Event<Panel&> ShowAnimationEnd;
  // Raised when the base fade-out has ended, before the Hide callback.
  engine::Event<Panel&> HideAnimationEnd;

  // Activates the panel at once and fades it in from transparent over 0.3 s.
  virtual void Show(PanelHandler onComplete = nullptr);
  // Fades the panel out over 0.1 s and deactivates it when the fade has ended (it still takes
  // taps during the fade).
  virtual void Hide(PanelHandler onComplete = nullptr);
  virtual void Hide(float fadeDuration, PanelHandler onComplete = nullptr);

  // The opacity the panel fades, or null.
  engine::GroupOpacity* Group() const;

 protected:
  void OnDestroy() override;

 protected:
  // The base fade-out, for subclasses that add to Hide.
  void FadeOut(float fadeDuration, PanelHandler onComplete);

 private:
  void FinishShow(const PanelHandler& onComplete);
  void FinishHide(const PanelHandler& onComplete);

  // The opacity the last fade ran on (its tweens are killed with the panel).
  engine::GroupOpacity* _fadedGroup = nullptr;
};

}  // namespace game
