/*
 * Plays the "AD BREAK" title before an advertisement: two letter tiles and a banner fly in from
 * start positions to their places in the layout. Show must run before PlayAnimation, because it
 * records the resting positions that the moves aim for and then puts the parts at their starts.
 * PlayAnimation builds one sequence keyed to the panel, which calls back at ANIMATION_TIME and is
 * killed when the panel is destroyed.
 */
#include "ui/game/AdBreakPanel.h"

#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
engine::RectTransform* MakeLetter(const char* name, engine::SceneObject* parent, engine::Vec2 position,
                                  engine::Vec2 size, const char* text, engine::Color color, const char* sprite) {
  engine::Image* tile = ui::MakeImage(name, parent, {0.5f, 0.5f}, position, size, sprite, color);
  // The label is a child of the tile, so moving, scaling or turning the tile carries the text
  // along. The font is 0.6 of the tile height: 144 for a 240 pixel letter, 102 for the 170 pixel
  // banner.
  ui::MakeLabel("label", tile->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, size, text, size.y * 0.6f, ui::colors::Paper);
  return tile->Object()->GetRectTransform();
}
}  // namespace

AdBreakPanel* AdBreakPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("AdBreakPanel", parent);
  auto* panel = object->AddComponent<AdBreakPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  panel->_aRect = MakeLetter("aRect", object, {-130.0f, 180.0f}, {240.0f, 240.0f}, "A", ui::colors::Coral, "chip");
  panel->_dRect = MakeLetter("dRect", object, {130.0f, 180.0f}, {240.0f, 240.0f}, "D", ui::colors::Sky, "chip");
  panel->_breakRect =
      MakeLetter("breakRect", object, {0.0f, -120.0f}, {620.0f, 170.0f}, "BREAK", ui::colors::Sun, "pill");
  // The banner rises from below the screen: it fades in as it comes, so it never shows in the
  // strip under the interface (a phone's home bar).
  panel->_breakRect->Object()->AddComponent<engine::GroupOpacity>();
  return panel;
}

void AdBreakPanel::Show(PanelHandler onComplete) {
  // The resting positions have to be read before the lines below overwrite them with the start
  // positions.
  if (_aRect != nullptr) aPos = _aRect->AnchoredPosition();
  if (_dRect != nullptr) dPos = _dRect->AnchoredPosition();
  if (_breakRect != nullptr) breakPos = _breakRect->AnchoredPosition();
  if (_aRect != nullptr) _aRect->SetAnchoredPosition(AStart());
  if (_dRect != nullptr) _dRect->SetAnchoredPosition(DStart());
  if (_breakRect != nullptr) _breakRect->SetAnchoredPosition(BreakStart());
  SetBreakAlpha(0.0f);
  Panel::Show(std::move(onComplete));
}

void AdBreakPanel::PlayAnimation(std::function<void()> OnFinish) {
  // Ends a run still in progress, so that two sequences never move the same parts.
  engine::KillTweens(this);
  // The parts start from their start positions now, so every move reads its start from there.
  if (_aRect != nullptr) _aRect->SetAnchoredPosition(AStart());
  if (_dRect != nullptr) _dRect->SetAnchoredPosition(DStart());
  if (_breakRect != nullptr) _breakRect->SetAnchoredPosition(BreakStart());
  // The A begins at three times its size and shrinks to normal over 2 s, while its move is over
  // after 1 s.
  if (_aRect != nullptr) ui::SetScale(_aRect->Object(), 3.0f);
  engine::Sequence sequence = engine::NewSequence(this);
  if (_aRect != nullptr) {
    sequence.Insert(0.0f, engine::Tweens::AnchoredMove(*_aRect, aPos, 1.0f).SetEase(engine::Ease::OutBounce));
    sequence.Insert(0.0f, engine::Tweens::Scale(*_aRect->Object(), 1.0f, 2.0f).SetEase(engine::Ease::OutBack));
  }
  if (_dRect != nullptr) {
    engine::SceneObject* d = _dRect->Object();
    sequence.Insert(0.25f, engine::Tweens::AnchoredMove(*_dRect, dPos, 1.0f).SetEase(engine::Ease::OutBack));
    const float home = d->LocalRotation();
    // The half turn is set by a callback, so the D stays upright until its move begins at 0.25 s.
    // It turns back to its own angle from 0.65 s to 1.35 s, ending just after the move does at
    // 1.25 s.
    sequence.InsertCallback(0.25f, [d, home] { d->SetLocalRotation(home - 180.0f); });
    sequence.Insert(0.65f, engine::Tweens::LocalRotate(*d, home, 0.7f));
  }
  if (_breakRect != nullptr) {
    SetBreakAlpha(0.0f);
    sequence.Insert(0.75f, engine::Tweens::AnchoredMove(*_breakRect, breakPos, 0.7f).SetEase(engine::Ease::OutExpo));
    if (auto* group = _breakRect->Object()->GetGroupOpacity()) {
      sequence.Insert(0.8f, engine::Tweens::Fade(*group, 1.0f, BREAK_FADE_TIME));
    }
  }
  sequence.InsertCallback(ANIMATION_TIME, [OnFinish] {
    if (OnFinish) OnFinish();
  });
}

void AdBreakPanel::SetBreakAlpha(float alpha) {
  if (_breakRect == nullptr) return;
  if (auto* group = _breakRect->Object()->GetGroupOpacity()) group->SetAlpha(alpha);
}

void AdBreakPanel::OnDestroy() {
  // TryGet is used because the tween engine may already be gone at shutdown; while it exists, the
  // sequence must end before the panel does.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  Panel::OnDestroy();
}

}  // namespace game
