/*
 * Announces a new daily best with a trophy, a line of text, a burst and a shine, then hides
 * itself. Create builds the parts and leaves the object inactive. Show resets them and lays the
 * whole course out as one sequence held in seq, so killing seq stops the growth, the burst, the
 * shine and the timed hide together. The shine is driven through SetOverlayOffset, which turns a
 * single number into both position and opacity.
 */
#include "ui/game/BestScoreTodayPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
constexpr float TROPHY_SIZE = 260.0f;
}

BestScoreTodayPanel* BestScoreTodayPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object =
      ui::MakeObject("BestScoreTodayPanel", parent, {0.5f, 0.5f}, {0.0f, 250.0f}, {900.0f, 520.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<BestScoreTodayPanel>();
  // The trophy: a gold cup drawn from a disc on a stem, with a shine that sweeps across it.
  engine::Image* trophy = ui::MakeImage("trophy", object, {0.5f, 0.5f}, {0.0f, 80.0f}, {TROPHY_SIZE, TROPHY_SIZE},
                                        "badge", ui::colors::Sun);
  panel->_trophy = trophy->Object();
  ui::MakeImage("stem", panel->_trophy, {0.5f, 0.0f}, {0.0f, -20.0f}, {70.0f, 80.0f}, "rect", ui::colors::Sun);
  ui::MakeImage("base", panel->_trophy, {0.5f, 0.0f}, {0.0f, -60.0f}, {180.0f, 40.0f}, "pill", ui::colors::Sun);
  ui::MakeImage("starIcon", panel->_trophy, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f}, "star", ui::colors::Paper);
  engine::Image* shine = ui::MakeImage("overlay", panel->_trophy, {0.5f, 0.5f}, {0.0f, 0.0f},
                                       {36.0f, TROPHY_SIZE * 0.7f}, "rect", {1.0f, 1.0f, 1.0f, 0.45f});
  panel->_shine = shine->Object();
  panel->_shine->SetLocalRotation(-20.0f);
  engine::TextLabel* text = ui::MakeLabel("text", object, {0.5f, 0.5f}, {0.0f, -170.0f}, {880.0f, 110.0f},
                                          "Best score today!", 72.0f, ui::colors::Sun);
  panel->_text = text->Object();
  panel->_psExplode = ui::MakeEmitter("psExplode", object, {0.5f, 0.5f}, {0.0f, 80.0f}, ui::colors::Sun);
  panel->_psExplode->SetSpeed(600.0f);
  panel->_psExplode->SetParticleSize(20.0f);
  // Puts the shine at its starting edge, where its alpha is 0, in place of the 0.45 given above.
  panel->SetOverlayOffset(2.0f);
  object->SetActive(false);
  return panel;
}

void BestScoreTodayPanel::SetOverlayOffset(float x) {
  _overlayOffset = x;
  // The shine crosses the trophy as the offset goes from 2 to -2.
  // It is brightest over the middle and gone at either edge.
  if (_shine == nullptr) return;
  // With a trophy of 260, x = 2 puts the shine at -104 with alpha 0, x = 1 at -52 with alpha 0.25,
  // and x = 0 in the middle with alpha 0.5. The max keeps alpha from going negative when x is
  // beyond 2 either way.
  _shine->SetLocalPosition({-x * TROPHY_SIZE * 0.2f, 0.0f, 0.0f});
  if (auto* image = _shine->GetComponent<engine::Image>())
    image->SetAlpha(0.5f * std::max(0.0f, 1.0f - std::abs(x) / 2.0f));
}

void BestScoreTodayPanel::Show(PanelHandler onComplete) {
  // A second Show may come during the first, so the old timeline is stopped before the parts are
  // reset to scale 0; otherwise its tweens and its timed hide would still act.
  seq.Kill();
  if (_trophy != nullptr) engine::KillTweens(_trophy);
  if (_text != nullptr) engine::KillTweens(_text);
  ui::SetScale(_trophy, 0.0f);
  ui::SetScale(_text, 0.0f);
  SetOverlayOffset(2.0f);

  seq = engine::NewSequence(this);
  if (_trophy != nullptr) {
    seq.Insert(0.5f, engine::Tweens::Scale(*_trophy, 1.0f, 1.0f).SetDelay(0.2f).SetEase(engine::Ease::OutBounce));
  }
  if (_text != nullptr) seq.Insert(0.5f, engine::Tweens::Scale(*_text, 1.0f, 0.5f).SetEase(engine::Ease::OutSine));
  seq.InsertCallback(1.0f, [this] {
    SoundController::Instance().PlaySFX(_spawnSFX);
    if (_psExplode != nullptr) _psExplode->Emit(50);
  });
  // The tween runs a plain value from 0 to 1, and the setter maps it to the offset: 0 gives 2, 0.5
  // gives 0 and 1 gives -2. It lasts from 2.0 s to 3.5 s, so its second half overlaps the
  // shrinking that starts at 3.0 s.
  seq.Insert(
      2.0f, engine::TweenTo<float>(
                this, [] { return 0.0f; }, [this](float value) { SetOverlayOffset(2.0f - 4.0f * value); }, 1.0f, 1.5f));
  if (_trophy != nullptr) seq.Insert(3.0f, engine::Tweens::Scale(*_trophy, 0.0f, 0.5f).SetEase(engine::Ease::InBack));
  if (_text != nullptr) seq.Insert(3.0f, engine::Tweens::Scale(*_text, 0.0f, 0.5f).SetEase(engine::Ease::InBack));
  // The qualified name calls the base Hide directly, whatever a derived class overrides.
  seq.InsertCallback(HIDE_AT, [this] { Panel::Hide(0.3f); });

  Panel::Show(std::move(onComplete));
}

void BestScoreTodayPanel::OnDestroy() {
  if (engine::Current<engine::TweenEngine>::TryGet() != nullptr) seq.Kill();
  Panel::OnDestroy();
}

}  // namespace game
