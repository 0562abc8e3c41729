/*
 * Turns a request such as "move this object there" into a getter, a setter and an end value for
 * the tween engine. Scene object shortcuts call the engine directly, while those for components go
 * through ComponentTween, which adds a link to the component. The closures hold raw pointers and
 * keep nothing alive, so a tween must be killed before what it writes to is gone. TweenSceneGuard
 * does that by passing the scene's destruction events to the engine it was given.
 */
#include "platform/tween/Shortcuts.h"

#include "platform/scene/Graphic.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

// Asked for on each call instead of being cached, so a shortcut uses whatever instance is current
// when it is called.
TweenEngine& Engine() { return TweenEngine::Instance(); }

// A tween of a component's value: targeted at its object, linked to the component.
template <TweenValue T, typename C, typename Get, typename Set>
Tween ComponentTween(C& component, Get get, Set set, T to, float duration) {
  // The closures outlive this call, so they capture a pointer by value; capturing the reference
  // parameter by value would copy the component and animate the copy.
  C* c = &component;
  return Engine()
      .To<T>(
          c->Object(), [c, get] { return get(*c); }, [c, set](T v) { set(*c, v); }, to, duration)
      .SetLink(c);
}

}  // namespace

// The object's own pointer is the tween's target, the same pointer TweenSceneGuard passes to Kill
// when the object is destroyed.
Tween Tweens::Move(SceneObject& object, Vec3 to, float duration) {
  SceneObject* o = &object;
  return Engine().To<Vec3>(
      o, [o] { return o->Position(); }, [o](Vec3 v) { o->SetPosition(v); }, to, duration);
}

Tween Tweens::MoveX(SceneObject& object, float to, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->Position().x; },
      [o](float x) {
        // The position is read again on every step and only x is replaced, so y and z set
        // meanwhile by a MoveY or by other code survive. Capturing the whole position once would
        // undo them.
        Vec3 p = o->Position();
        p.x = x;
        o->SetPosition(p);
      },
      to, duration);
}

Tween Tweens::MoveY(SceneObject& object, float to, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->Position().y; },
      [o](float y) {
        Vec3 p = o->Position();
        p.y = y;
        o->SetPosition(p);
      },
      to, duration);
}

Tween Tweens::LocalMove(SceneObject& object, Vec3 to, float duration) {
  SceneObject* o = &object;
  return Engine().To<Vec3>(
      o, [o] { return o->LocalPosition(); }, [o](Vec3 v) { o->SetLocalPosition(v); }, to, duration);
}

Tween Tweens::LocalMoveX(SceneObject& object, float to, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->LocalPosition().x; },
      [o](float x) {
        // Same read-and-replace as MoveX, but in the parent's space, so LocalMoveX and LocalMoveY
        // can run side by side.
        Vec3 p = o->LocalPosition();
        p.x = x;
        o->SetLocalPosition(p);
      },
      to, duration);
}

Tween Tweens::LocalMoveY(SceneObject& object, float to, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->LocalPosition().y; },
      [o](float y) {
        Vec3 p = o->LocalPosition();
        p.y = y;
        o->SetLocalPosition(p);
      },
      to, duration);
}

// The template argument names the value type; the component type and both accessors are deduced.
// The accessors capture nothing, as ComponentTween passes the component in.
Tween Tweens::AnchoredMove(RectTransform& rect, Vec2 to, float duration) {
  return ComponentTween<Vec2>(
      rect, [](RectTransform& r) { return r.AnchoredPosition(); },
      [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); }, to, duration);
}

Tween Tweens::Scale(SceneObject& object, Vec3 to, float duration) {
  SceneObject* o = &object;
  return Engine().To<Vec3>(
      o, [o] { return o->LocalScale(); }, [o](Vec3 v) { o->SetLocalScale(v); }, to, duration);
}

Tween Tweens::Scale(SceneObject& object, float to, float duration) { return Scale(object, Vec3(to, to, to), duration); }

// The angle is tweened as a plain number, not along the shortest way round: from 0 to 720 it
// passes through two full turns.
Tween Tweens::Rotate(SceneObject& object, float degrees, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->Rotation(); }, [o](float d) { o->SetRotation(d); }, degrees, duration);
}

Tween Tweens::LocalRotate(SceneObject& object, float degrees, float duration) {
  SceneObject* o = &object;
  return Engine().To<float>(
      o, [o] { return o->LocalRotation(); }, [o](float d) { o->SetLocalRotation(d); }, degrees, duration);
}

Tween Tweens::Fade(GroupOpacity& group, float alpha, float duration) {
  return ComponentTween<float>(
      group, [](GroupOpacity& g) { return g.Alpha(); }, [](GroupOpacity& g, float a) { g.SetAlpha(a); }, alpha,
      duration);
}

Tween Tweens::Fill(Image& image, float amount, float duration) {
  return ComponentTween<float>(
      image, [](Image& i) { return i.FillAmount(); }, [](Image& i, float a) { i.SetFillAmount(a); }, amount, duration);
}

Tween Tweens::ColorTo(Graphic& graphic, Color to, float duration) {
  return ComponentTween<Color>(
      graphic, [](Graphic& g) { return g.GetColor(); }, [](Graphic& g, Color c) { g.SetColor(c); }, to, duration);
}

// Goes through Alpha and SetAlpha instead of reading and writing a whole colour, as ColorTo does.
Tween Tweens::Fade(Graphic& graphic, float alpha, float duration) {
  return ComponentTween<float>(
      graphic, [](Graphic& g) { return g.Alpha(); }, [](Graphic& g, float a) { g.SetAlpha(a); }, alpha, duration);
}

// Here punch is an offset, not an end value. The setter writes the whole local scale, so a Scale
// tween running on the same object competes with it and the last write of a step wins.
Tween Tweens::PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato, float elasticity) {
  SceneObject* o = &object;
  return Engine().Punch(
      o, [o] { return o->LocalScale(); }, [o](Vec3 v) { o->SetLocalScale(v); }, punch, duration, vibrato, elasticity);
}

// Punch works on Vec3, so the angle travels in z with x and y at zero: 15 degrees becomes (0, 0,
// 15), and the setter reads back only z.
Tween Tweens::PunchRotation(SceneObject& object, float degrees, float duration, int vibrato, float elasticity) {
  SceneObject* o = &object;
  return Engine().Punch(
      o, [o] { return Vec3(0, 0, o->LocalRotation()); }, [o](Vec3 v) { o->SetLocalRotation(v.z); }, Vec3(0, 0, degrees),
      duration, vibrato, elasticity);
}

// Shakes the local position, so the object still follows a moving parent. Duration comes before
// strength here, whereas the punch shortcuts take the offset first.
Tween Tweens::ShakePosition(SceneObject& object, float duration, Vec3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  SceneObject* o = &object;
  return Engine().Shake(
      o, [o] { return o->LocalPosition(); }, [o](Vec3 v) { o->SetLocalPosition(v); }, duration, strength, vibrato,
      randomness, fadeOut);
}

Tween Tweens::ShakeScale(SceneObject& object, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  SceneObject* o = &object;
  return Engine().Shake(
      o, [o] { return o->LocalScale(); }, [o](Vec3 v) { o->SetLocalScale(v); }, duration, strength, vibrato, randomness,
      fadeOut);
}

// Two subscriptions are needed because a component can be destroyed while its object lives on:
// then only tweens linked to that component die, and a Move on the object continues. The handlers
// keep a raw pointer to the engine, so it must outlive the guard.
TweenSceneGuard::TweenSceneGuard(Scene& scene, TweenEngine& tweens) : _scene(scene) {
  TweenEngine* engine = &tweens;
  _objects = scene.ObjectDestroyed.Add([engine](SceneObject* o) { engine->Kill(o); }, this);
  _components = scene.ComponentDestroyed.Add([engine](Component* c) { engine->Kill(c); }, this);
}

// Uses the stored reference and ids, so the scene must still exist here. Without the removal, the
// scene would go on calling handlers whose engine may be gone.
TweenSceneGuard::~TweenSceneGuard() {
  _scene.ObjectDestroyed.Remove(_objects);
  _scene.ComponentDestroyed.Remove(_components);
}

}  // namespace engine
