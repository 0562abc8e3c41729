/*
 * Runs a round star button whose ring fills with progress and turns each full ring into a charge.
 * Create builds and connects everything and starts at zero charges, so no separate set-up call is
 * needed. SetStarFillValue animates the ring and, on a full one, calls SetStarsCharges, which
 * brings the badge, inner star, button state and attention loop into line with the count. Two
 * stored sequences, one for the fill and one for the attention loop, are kept so that each can be
 * stopped on its own.
 */
#include "ui/game/StarButton.h"

#include <fmt/format.h>

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "ui/game/AbilityWidgets.h"

namespace game {

using namespace abilityui;

namespace {
constexpr engine::Vec2 SIZE{210.0f, 210.0f};
constexpr engine::Vec2 CENTRE{0.5f, 0.5f};
}  // namespace

StarButton* StarButton::Create(engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position) {
  engine::SceneObject* root = MakeObject("buttonStar", parent, anchor, position, SIZE);
  auto* star = root->AddComponent<StarButton>();
  MakeImage("background", root, CENTRE, {0.0f, 0.0f}, SIZE, "circle", PAPER, true);
  star->_button = root->AddComponent<engine::Button>();

  star->_shineOutwardsImage = MakeImage("shineOutwardsImage", root, CENTRE, {0.0f, 0.0f}, SIZE, "circle", PAPER);
  star->_shineOutwardsImage->SetAlpha(0.0f);
  star->_circleImage = MakeImage("circleImage", root, CENTRE, {0.0f, 0.0f}, SIZE, "ring", SUN);
  // The ring is drawn as a clockface sweep from the top, with the fill amount from 0 to 1 as the
  // progress.
  star->_circleImage->SetFillMethod(engine::FillMethod::Radial360);
  star->_circleImage->SetFillOrigin(engine::FillOrigin::Top);
  star->_circleImage->SetFillAmount(0.0f);
  // This second ring is always whole and starts transparent; the attention loop fades it in and
  // out without touching the progress ring.
  star->_circleImageFull = MakeImage("circleImageFull", root, CENTRE, {0.0f, 0.0f}, SIZE, "ring", SUN);
  star->_circleImageFull->SetAlpha(0.0f);
  star->_imageLine = MakeImage("imageLine", root, CENTRE, {0.0f, 0.0f}, SIZE, "ring_line", PAPER);
  star->_imageLine->SetAlpha(0.0f);
  MakeImage("outerStar", root, CENTRE, {0.0f, 0.0f}, {120.0f, 120.0f}, "star", SLATE);
  // The inner star covers the slate one exactly. Hiding it at zero charges leaves the slate star
  // as the empty look.
  star->_innerStarImage = MakeImage("innerStarImage", root, CENTRE, {0.0f, 0.0f}, {120.0f, 120.0f}, "star", SUN);

  star->_starChargesKnob = MakeObject("starChargesKnob", root, {1.0f, 1.0f}, {-24.0f, -24.0f}, {76.0f, 76.0f});
  MakeImage("knob", star->_starChargesKnob, CENTRE, {0.0f, 0.0f}, {76.0f, 76.0f}, "circle", CORAL);
  star->_chargesValueLabel =
      MakeLabel("chargesValueLabel", star->_starChargesKnob, CENTRE, {0.0f, 0.0f}, {76.0f, 76.0f}, "0", 44.0f, PAPER);
  star->_ps = MakeEmitter("ps", root, SUN);

  star->_button->Click.Add([star] { star->Click.Invoke(star); }, star);
  star->SetStarsCharges(0);
  return star;
}

void StarButton::SetStarsCharges(int value) {
  // The count is stored first because a finishing fill adds to it later.
  _currentCharges = value;
  const bool available = value > 0;
  if (_starChargesKnob != nullptr) _starChargesKnob->SetActive(available);
  if (_chargesValueLabel != nullptr) _chargesValueLabel->SetText(fmt::format("{0}", value));
  if (_innerStarImage != nullptr) _innerStarImage->Object()->SetActive(available);
  if (_button != nullptr) _button->SetInteractable(available);
  // A rise from 1 to 2 calls this again, but StartAttention leaves a running loop alone, so the
  // animation does not jump.
  if (available) {
    StartAttention();
  } else {
    StopAttention();
  }
}

// Takes the ring's new total, not an amount to add. With 2 charges, a value of 0.4 leaves the ring
// at 0.4, while 1.0 fills it, empties it and makes 3 charges.
void StarButton::SetStarFillValue(float value) {
  // A fill still playing lands first, so no charge it was about to give is lost.
  _fillSeq.Kill(true);
  engine::SceneObject* root = Object();
  engine::Sequence sequence = engine::NewSequence(this);
  sequence.Append(engine::Tweens::Scale(*root, GROW_SCALE, GROW_TIME));
  sequence.AppendInterval(FILL_WAIT);
  if (_circleImage != nullptr) {
    sequence.Append(engine::Tweens::Fill(*_circleImage, value, FILL_TIME));
  } else {
    // Keeps the same timing without a ring, so the charge below still arrives at the same moment.
    sequence.AppendInterval(FILL_TIME);
  }
  // Runs only after the ring has visibly filled, and reads the count at that time rather than when
  // the fill was started.
  sequence.AppendCallback([this, value] {
    if (value >= 1.0f) {
      if (_circleImage != nullptr) _circleImage->SetFillAmount(0.0f);
      SetStarsCharges(_currentCharges + 1);
    }
  });
  sequence.AppendInterval(SHRINK_WAIT);
  sequence.Append(engine::Tweens::Scale(*root, 1.0f, SHRINK_TIME));
  _fillSeq = sequence;
}

// Sets the ring without animation, and gives no charge even at 1.0. The scale is restored because
// a stopped fill may have left the button enlarged.
void StarButton::SetFillImmediate(float value) {
  _fillSeq.Kill();
  abilityui::SetScale(Object(), 1.0f);
  if (_circleImage != nullptr) _circleImage->SetFillAmount(value);
}

void StarButton::Emit() {
  if (_ps != nullptr) _ps->Emit(EMIT_COUNT);
}

float StarButton::Fill() const { return _circleImage != nullptr ? _circleImage->FillAmount() : 0.0f; }

bool StarButton::IsInteractable() const { return _button != nullptr && _button->IsInteractable(); }

void StarButton::StartAttention() {
  if (_attentionSeq.IsActive()) return;
  // The loop uses all three images, so it does not start if one is missing.
  if (_imageLine == nullptr || _circleImageFull == nullptr || _shineOutwardsImage == nullptr) return;
  engine::SceneObject* line = _imageLine->Object();
  engine::SceneObject* shine = _shineOutwardsImage->Object();
  engine::Sequence sequence = engine::NewSequence(this);
  // A line sweeps once round the ring.
  sequence.InsertCallback(0.0f, [line, this] {
    // Set again at the start of every loop, since the last pass ended with the line faded out.
    line->SetLocalRotation(0.0f);
    _imageLine->SetAlpha(1.0f);
  });
  sequence.Insert(0.0f,
                  engine::Tweens::LocalRotate(*line, -360.0f, 1.2f).SetRelative().SetEase(engine::Ease::InOutSine));
  sequence.Insert(1.2f, engine::Tweens::Fade(*_imageLine, 0.0f, 0.1f));
  // The full ring glows up and fades.
  sequence.Insert(1.0f, engine::Tweens::Fade(*_circleImageFull, 0.8f, 0.4f).SetEase(engine::Ease::OutSine));
  // The glow rises from 1.0 to 1.4 seconds and is gone at 2.0, the same moment the shine ends.
  sequence.Insert(1.4f, engine::Tweens::Fade(*_circleImageFull, 0.0f, 0.6f).SetEase(engine::Ease::InSine));
  // A white shine grows outwards and fades.
  sequence.InsertCallback(1.2f, [shine, this] {
    abilityui::SetScale(shine, 1.0f);
    _shineOutwardsImage->SetAlpha(0.35f);
  });
  sequence.Insert(1.2f, engine::Tweens::Scale(*shine, 2.5f, 0.8f).SetEase(engine::Ease::OutSine));
  sequence.Insert(1.2f, engine::Tweens::Fade(*_shineOutwardsImage, 0.0f, 0.8f));
  // The last tweens end at 2.0 seconds, so this pause brings one round to ATTENTION_CYCLE. If the
  // timings above change, the 2.0 must change with them.
  sequence.AppendInterval(ATTENTION_CYCLE - 2.0f);
  sequence.SetLoops(-1, engine::LoopType::Restart);
  _attentionSeq = sequence;
}

// Stopping can catch the loop at any point, so the three images are put back to transparent and
// the shine to its normal size. The line's angle needs no reset, as the next start sets it.
void StarButton::StopAttention() {
  _attentionSeq.Kill();
  if (_imageLine != nullptr) _imageLine->SetAlpha(0.0f);
  if (_circleImageFull != nullptr) _circleImageFull->SetAlpha(0.0f);
  if (_shineOutwardsImage != nullptr) {
    _shineOutwardsImage->SetAlpha(0.0f);
    abilityui::SetScale(_shineOutwardsImage->Object(), 1.0f);
  }
}

void StarButton::OnDestroy() {
  // Both sequences hold callbacks that use this object, so they must not outlive it.
  _fillSeq.Kill();
  _attentionSeq.Kill();
}

}  // namespace game
