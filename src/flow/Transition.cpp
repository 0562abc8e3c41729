/*
 * Fades one black cover up and down around a screen change, with callbacks at full cover and at
 * the end. Do finds the scene's transition and Play builds the tween sequence, which switches the
 * input off at the start and on again when the cover begins to lift. _running counts the fades
 * under way, while _queued holds requests made during a lift. Destruction has to stop the sequence
 * and give the input back.
 */
#include "flow/Transition.h"

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/EventSystem.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace game {

Transition* Transition::INST() {
  // A failed search is not remembered, so a transition created later is found by the next call.
  if (_inst == nullptr) {
    if (auto* scene = engine::Current<engine::Scene>::TryGet()) _inst = scene->FindFirst<Transition>(true);
  }
  return _inst;
}

void Transition::Do(std::function<void()> OnMidpoint, std::function<void()> OnComplete) {
  Transition* transition = INST();
  if (transition == nullptr) {
    engine::Log::Error("No transition in the scene; switching without a fade");
    if (OnMidpoint) OnMidpoint();
    if (OnComplete) OnComplete();
    return;
  }
  transition->Play(std::move(OnMidpoint), std::move(OnComplete));
}

Transition* Transition::Create(engine::SceneObject* parent) {
  engine::Scene& scene = engine::Scene::Get();
  if (parent == nullptr) {
    // Its own canvas, drawn over every other interface.
    parent = scene.CreateUIObject("TransitionCanvas", nullptr);
    parent->AddComponent<engine::Canvas>()->SetSortingOrder(TOP_SORTING_ORDER);
  }
  engine::SceneObject* object = scene.CreateUIObject("Transition", parent);
  object->GetComponent<engine::RectTransform>()->Stretch();
  auto* group = object->AddComponent<engine::GroupOpacity>();
  group->SetAlpha(0.0f);
  group->SetBlocksRaycasts(false);
  engine::SceneObject* coverObject = scene.CreateUIObject("cover", object);
  coverObject->GetComponent<engine::RectTransform>()->Stretch();
  auto* cover = coverObject->AddComponent<engine::Image>();
  cover->SetColor(engine::Color::Black());
  cover->SetRaycastTarget(false);
  return object->AddComponent<Transition>();
}

engine::GroupOpacity* Transition::Cover() const { return GetComponent<engine::GroupOpacity>(); }

void Transition::Play(std::function<void()> onMidpoint, std::function<void()> onComplete) {
  // Comes before the queue check, so a request made during a lift also blocks further taps until
  // its own turn.
  SetInputEnabled(false);
  if (_lifting) {
    // Asked for by a tap on the screen showing through the lifting cover: it covers the screen
    // again once this one is clear, never both on the one cover at once.
    _queued.push_back({std::move(onMidpoint), std::move(onComplete)});
    return;
  }
  // A request made before the lift is not queued but runs alongside. If one starts at 0 s and
  // another at 0.5 s, both holds end (2 s and 2.5 s) with the count at 2, so input returns only at
  // 3.5 s, when the count reaches 0.
  ++_running;
  engine::GroupOpacity* group = Cover();
  if (group == nullptr) {
    engine::Log::Error("Transition has no cover to fade");
    // The callbacks still run in their usual order without a cover, so the caller's screen change
    // goes on.
    if (onMidpoint) onMidpoint();
    --_running;
    SetInputEnabled(true);
    if (onComplete) onComplete();
    return;
  }
  // OnDestroy needs this group to kill the tweens, which are registered under it.
  _fadedGroup = group;
  auto get = [group] { return group->Alpha(); };
  auto set = [group](float a) { group->SetAlpha(a); };
  engine::TweenEngine& tweens = engine::TweenEngine::Instance();
  engine::Sequence sequence = tweens.NewSequence(group);
  sequence.Append(tweens.To<float>(group, get, set, 1.0f, IN_TIME).SetEase(engine::Ease::InSine))
      .AppendCallback([onMidpoint] {
        if (onMidpoint) onMidpoint();
      })
      .AppendInterval(HOLD_TIME)
      .AppendCallback([this] {
        // The new screen is built and shows through the lifting cover: a tap on it counts from
        // here (a second transition started meanwhile keeps the input off until it is done too).
        if (_running == 1) {
          _lifting = true;
          SetInputEnabled(true);
        }
      })
      .Append(tweens.To<float>(group, get, set, 0.0f, OUT_TIME).SetEase(engine::Ease::OutSine))
      .AppendCallback([this, onComplete] {
        --_running;
        _lifting = false;
        // With a request waiting, the input stays off between the two fades.
        if (_running == 0 && _queued.empty()) SetInputEnabled(true);
        if (onComplete) onComplete();
        if (!_queued.empty()) {
          // Only the oldest request starts here; the rest wait for that one to end.
          Queued next = std::move(_queued.front());
          _queued.erase(_queued.begin());
          Play(std::move(next.onMidpoint), std::move(next.onComplete));
        }
      });
}

void Transition::SetInputEnabled(bool enabled) {
  if (auto* events = engine::Current<engine::EventSystem>::TryGet()) events->SetEnabled(enabled);
  if (raycaster != nullptr) raycaster->SetEnabled(enabled);
}

void Transition::OnDestroy() {
  if (_inst == this) _inst = nullptr;
  // The sequence's callbacks hold this object, so they must not outlive it.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet(); tweens && _fadedGroup) tweens->Kill(_fadedGroup);
  // The killed sequence can no longer turn the input on, so it is done here. Queued requests are
  // dropped without running their callbacks.
  if (_running > 0 || !_queued.empty()) {
    _running = 0;
    _queued.clear();
    SetInputEnabled(true);
  }
}

}  // namespace game
