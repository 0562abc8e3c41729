/*
 * Flattens the scene tree into a list of draw items in back-to-front order. Build clears the old
 * lists, copies the camera's mapping, fits the canvases and lets the Walker descend from each
 * root. Visit passes transform, rectangle, opacity and canvas state down to the children, and Emit
 * appends one item per drawable to _scratch with a packed key in _order. Sorting those keys then
 * decides the order in which items are copied to _items.
 */
#include "platform/scene/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace engine {

// The static_cast relies on kind having been filled from the same component's DrawKindValue. The
// other three accessors work alike and give null for a different kind.
const SpriteRenderer* DrawItem::Sprite() const {
  return kind == DrawKind::Sprite ? static_cast<const SpriteRenderer*>(source) : nullptr;
}
const TextLabel* DrawItem::Text() const {
  return kind == DrawKind::Text ? static_cast<const TextLabel*>(source) : nullptr;
}
const engine::Image* DrawItem::Image() const {
  return kind == DrawKind::Image ? static_cast<const engine::Image*>(source) : nullptr;
}
const ParticleEmitter* DrawItem::Particles() const {
  return kind == DrawKind::Particles ? static_cast<const ParticleEmitter*>(source) : nullptr;
}

// Packs the order into one integer, most significant first: 3 bits of pass, 8 of layer rank, 21 of
// order, 32 of sequence. The offsets let negative values sort below positive ones: rank -1 is
// stored as 127 and rank 0 as 128. Values beyond a field's range are clamped so they cannot spill
// into the next field.
std::uint64_t DrawSortKey(DrawPass pass, int layerRank, int order, std::uint32_t sequence) {
  const std::uint64_t p = static_cast<std::uint64_t>(pass) & 0x7u;
  const std::uint64_t rank = static_cast<std::uint64_t>(std::clamp(layerRank + 128, 0, 255));
  const std::uint64_t ord = static_cast<std::uint64_t>(std::clamp(order + (1 << 20), 0, (1 << 21) - 1));
  return (p << 61) | (rank << 53) | (ord << 32) | sequence;
}

struct DrawList::Walker {
  DrawList& list;
  Scene& scene;
  const Camera& camera;
  // The camera's mapping, computed once.
  Vec2 viewCentre;
  // Kept without the shake, since ToScreen adds it only for items outside a canvas.
  Vec3 eye;
  float ppu;
  int defaultRank;
  // The camera's shake in world units: it moves what lies in the world, not the interface.
  Vec2 shake;
  std::uint32_t sequence = 0;

  // Moving the eye shifts the picture the other way: at 192 pixels per unit, a shake of 0.5 to the
  // right draws the world 96 pixels to the left.
  Vec2 ToScreen(Vec2 world, bool shaken) const {
    const float x = shaken ? eye.x + shake.x : eye.x;
    const float y = shaken ? eye.y + shake.y : eye.y;
    return {viewCentre.x + (world.x - x) * ppu, viewCentre.y - (world.y - y) * ppu};
  }

  // State is passed by value, so what one object changes reaches its descendants but not its
  // siblings. An inactive or destroyed object drops its whole subtree.
  void Visit(const SceneObject* object, const Affine2& parentWorld, const Rect& parentRect, float parentAlpha,
             bool inCanvas, int canvasOrder) {
    if (!object->ActiveSelf() || object->IsDestroyed()) return;
    const RectTransform* rt = object->GetRectTransform();
    const Rect ownRect = rt != nullptr ? rt->LocalRectWithin(parentRect) : Rect{};
    const Affine2 world = parentWorld * object->LocalMatrix();
    float alpha = parentAlpha;
    // Opacities multiply down the tree: a group at 0.5 inside another at 0.5 leaves 0.25. A
    // disabled group is passed over.
    if (const GroupOpacity* g = object->GetGroupOpacity(); g != nullptr && g->Enabled()) alpha *= g->Alpha();
    if (const Canvas* canvas = object->OwnCanvas(); canvas != nullptr && canvas->Enabled()) {
      // A nested canvas without override keeps the order inherited from the canvas around it.
      if (!inCanvas || canvas->OverrideSorting()) canvasOrder = canvas->SortingOrder();
      inCanvas = true;
    }
    const int group = object->LayerGroup();
    // The first match wins, so an overlay canvas beats the object's layer group, and groups 1 and
    // 2 beat plain canvas membership.
    const DrawPass pass = inCanvas && canvasOrder >= Canvas::OVERLAY_ORDER ? DrawPass::Overlay
                          : group == 1                                     ? DrawPass::Highlight
                          : group == 2                                     ? DrawPass::UI
                          : inCanvas                                       ? DrawPass::Interface
                                                                           : DrawPass::World;
    for (const Component* d : object->Drawables()) {
      if (!d->Enabled()) continue;
      Emit(object, d, world, rt != nullptr ? &ownRect : nullptr, alpha, pass, canvasOrder, !inCanvas);
    }
    // Children come after the object's own drawables and so get higher sequence numbers, which
    // puts them on top when the rest of the key is equal.
    for (const SceneObject* child : object->Children()) Visit(child, world, ownRect, alpha, inCanvas, canvasOrder);
  }

  // rect: the object's RectTransform rectangle, when it has one.
  void Emit(const SceneObject* object, const Component* d, const Affine2& world, const Rect* rect, float alpha,
            DrawPass pass, int canvasOrder, bool shaken) {
    // Filled in place: the list is the only copy until the final ordering.
    DrawItem& item = list._scratch.emplace_back();
    item.kind = static_cast<DrawKind>(d->DrawKindValue());
    item.pass = pass;
    item.source = d;
    item.object = object;
    item.world = world;
    item.opacity = alpha;
    switch (item.kind) {
      case DrawKind::Sprite: {
        const auto* s = static_cast<const SpriteRenderer*>(d);
        item.localRect = rect != nullptr ? *rect : s->LocalRect();
        item.color = s->GetColor();
        item.sortingLayer = scene.SortingLayerRank(s->SortingLayerIndex());
        item.sortingOrder = s->SortingOrder();
        break;
      }
      case DrawKind::Text: {
        const auto* t = static_cast<const TextLabel*>(d);
        item.localRect = rect != nullptr ? *rect : t->LocalRect();
        item.color = t->GetColor();
        item.sortingLayer = scene.SortingLayerRank(t->SortingLayerIndex());
        item.sortingOrder = t->SortingOrder();
        break;
      }
      case DrawKind::Image: {
        const auto* i = static_cast<const engine::Image*>(d);
        item.localRect = rect != nullptr ? *rect : i->LocalRect();
        item.color = i->GetColor();
        item.sortingLayer = defaultRank;  // an image in the world sorts with "Default", order 0
        break;
      }
      case DrawKind::Particles: {
        const auto* p = static_cast<const ParticleEmitter*>(d);
        if (p->Particles().empty()) {
          // Removes the entry just added, which leaves item dangling, so return at once. No
          // sequence number has been used up.
          list._scratch.pop_back();
          return;
        }
        item.color = p->StartColor();
        item.sortingLayer = scene.SortingLayerRank(p->SortingLayerIndex());
        item.sortingOrder = p->SortingOrder();
        break;
      }
      case DrawKind::None:
        list._scratch.pop_back();
        return;
    }
    // The inherited opacity is now part of the colour; multiplying by item.opacity again would
    // apply it twice.
    item.color.a *= alpha;
    item.sequence = sequence++;

    const Rect& r = item.localRect;
    const Vec2 centre = world.Apply(Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    // The lengths of the transformed axes give the scale even when the object is rotated.
    const float sx = std::sqrt(world.a * world.a + world.b * world.b);
    const float sy = std::sqrt(world.c * world.c + world.d * world.d);
    item.screenCenter = ToScreen(centre, shaken);
    item.screenSize = {r.width * sx * ppu, r.height * sy * ppu};
    // The angle is taken from the y axis, so a horizontal flip reads as no rotation and is
    // reported by mirrorX instead. An upright y axis skips atan2 and gives exactly zero.
    item.screenRotation =
        world.c == 0.0f && world.d >= 0.0f ? 0.0f : std::atan2(-world.c, world.d) / Affine2::DEG_TO_RAD;
    item.pixelScale = sy * ppu;
    item.mirrorX = world.Determinant() < 0.0f;

    const std::uint64_t key = pass == DrawPass::Interface || pass == DrawPass::Overlay
                                  ? DrawSortKey(pass, canvasOrder, 0, item.sequence)
                                  : DrawSortKey(pass, item.sortingLayer, item.sortingOrder, item.sequence);
    list._order.emplace_back(key, static_cast<std::uint32_t>(list._scratch.size() - 1));
  }
};

void DrawList::Build(Scene& scene) { Build(scene, scene.MainCamera()); }

// A null camera leaves the list empty.
void DrawList::Build(Scene& scene, const Camera* camera) {
  _items.clear();
  _scratch.clear();
  _order.clear();
  if (camera == nullptr) return;
  _background = camera->BackgroundColor();
  _viewport = camera->Viewport();
  _canvasRect = camera->CanvasRect();
  _canvasSize = camera->CanvasSize();
  _canvasScale = camera->CanvasScale();
  for (Component* c : scene.Registry<Canvas>()) {
    // Must happen before the walk, which reads the transforms that fitting sets.
    if (!c->IsDestroyed()) static_cast<Canvas*>(c)->FitToCamera(*camera);
  }
  _viewCentre = _canvasRect.Center();
  const Vec3 eye = camera->Object()->Position();
  const Vec2 shake = camera->ShakeOffset();
  // Particles are drawn point by point through the list's mapping: with the shake, as the world.
  _eye = {eye.x + shake.x, eye.y + shake.y, eye.z};
  _pixelsPerUnit = camera->PixelsPerUnit();
  const int defaultRank = scene.SortingLayerRank(scene.SortingLayerIndex("Default"));
  Walker walker{*this, scene, *camera, _viewCentre, eye, _pixelsPerUnit, defaultRank, shake};
  const Affine2 identity;
  for (const SceneObject* root : scene.Roots()) walker.Visit(root, identity, Rect{}, 1.0f, false, 0);
  // Sequence numbers make every key distinct, so an unstable sort still gives a repeatable order.
  // Only small key and index pairs are moved, and each full item is copied once afterwards.
  std::sort(_order.begin(), _order.end());
  for (const auto& entry : _order) _items.push_back(_scratch[entry.second]);
}

}  // namespace engine
