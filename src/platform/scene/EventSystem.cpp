/*
 * Finds the top-most object under a screen point and turns pointer presses, moves and releases
 * into handler calls on it or its ancestors. A press runs the raycast and stores the handlers it
 * finds in that button's slot; moves and the release then work from the slot instead of searching
 * afresh, except that a click needs a second raycast. The interface search walks the scene tree,
 * the world search walks the colliders, and both rank hits by DrawSortKey. Objects destroyed
 * during a press are wiped from the slots through the scene's ObjectDestroyed event.
 */
#include "platform/scene/EventSystem.h"

#include <algorithm>
#include <optional>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Collider2D.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Graphic.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"

namespace engine {

namespace {

// The first object from `object` up through its parents with an active handler of kind I.
template <typename I>
SceneObject* FindHandler(SceneObject* object) {
  // The search starts at the hit object itself, so a label inside a button passes its press up to
  // the button, while a handler on the label would win over the button's.
  for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get()) != nullptr) return o;
    }
  }
  return nullptr;
}

// Calls every active handler of kind I on the object (a handler may add components meanwhile).
template <typename I, typename Call>
void Execute(SceneObject* object, Call call) {
  if (object == nullptr || object->IsDestroyed()) return;
  const auto& components = object->Components();
  const std::size_t count = components.size();
  // The count taken at the start leaves out components a handler appends, and the second bound
  // ends the loop if the list shrinks meanwhile.
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<I*>(c)) call(*handler);
  }
}

// State of one interface raycast: the press in world units, the running drawable number and the
// best hit so far. It is built anew for each query, so numbering starts at 0.
struct InterfaceSearch {
  Scene& scene;
  Vec2 world;
  std::uint32_t sequence = 0;
  std::uint64_t bestKey = 0;
  RaycastHit best;
  // The objects with a canvas at or below them: outside a canvas, only these lead to anything
  // a press can hit.
  std::vector<const SceneObject*> leadToCanvas;

  // Walks in drawing order, numbering drawables in that order, so that of two hits the one
  // drawn later wins. Subtrees that hold nothing hittable are passed by without numbering:
  // that shifts the numbers of the ones after them, never their order.
  void Visit(SceneObject* object, const Affine2& parentWorld, bool inCanvas, int canvasOrder, bool blocks) {
    // Once an ancestor has stopped raycasts the whole subtree is cut here, so a nested group
    // cannot turn them on again.
    if (!object->ActiveSelf() || object->IsDestroyed() || !blocks) return;
    if (!inCanvas && std::find(leadToCanvas.begin(), leadToCanvas.end(), object) == leadToCanvas.end()) return;
    const Affine2 world = parentWorld * object->LocalMatrix();
    if (const GroupOpacity* g = object->GetGroupOpacity(); g != nullptr && g->Enabled() && !g->BlocksRaycasts()) {
      blocks = false;
    }
    if (const Canvas* canvas = object->OwnCanvas(); canvas != nullptr && canvas->Enabled()) {
      // A nested canvas keeps the order of the one around it unless it overrides sorting: inside a
      // canvas of order 5, one of order 9 without the override still sorts at 5.
      if (!inCanvas || canvas->OverrideSorting()) canvasOrder = canvas->SortingOrder();
      inCanvas = true;
    }
    if (object->OwnCanvas() != nullptr) {
      // Only a raycaster that is present and disabled stops presses; a canvas without one still
      // takes them.
      if (const auto* raycaster = object->GetComponent<GraphicRaycaster>();
          raycaster != nullptr && !raycaster->Enabled()) {
        blocks = false;
      }
    }
    const int group = object->LayerGroup();
    // The overlay test comes first, so a canvas at or above OVERLAY_ORDER outranks the layer group
    // of its objects.
    const DrawPass pass = inCanvas && canvasOrder >= Canvas::OVERLAY_ORDER ? DrawPass::Overlay
                          : group == 1                                     ? DrawPass::Highlight
                          : group == 2                                     ? DrawPass::UI
                                                                           : DrawPass::Interface;
    // The press in the object's own units, worked out for its first target only.
    std::optional<Vec2> pressLocal;
    for (Component* d : object->Drawables()) {
      if (!d->Enabled()) continue;
      // The number is taken before the hit filters, so drawables that cannot be pressed use one up
      // too. Gaps do no harm, since only the order of the numbers matters.
      const std::uint32_t seq = sequence++;
      if (!inCanvas || !blocks) continue;
      const auto kind = static_cast<DrawKind>(d->DrawKindValue());
      // Has to stay ahead of the cast to Graphic, which is the base of sprites, labels and images.
      if (kind == DrawKind::Particles) continue;
      const auto* graphic = static_cast<const Graphic*>(d);
      if (!graphic->RaycastTarget()) continue;
      if (!pressLocal) pressLocal = world.Inverse().Apply(this->world);
      const Vec2 local = *pressLocal;
      if (!graphic->LocalRect().Contains(local)) continue;
      // In the interface and overlay passes the canvas order is the rank. A sprite in the
      // highlight or UI pass uses its own sorting layer and order instead.
      int rank = canvasOrder;
      int order = 0;
      if (pass != DrawPass::Interface && pass != DrawPass::Overlay && kind == DrawKind::Sprite) {
        const auto* s = static_cast<const SpriteRenderer*>(d);
        rank = scene.SortingLayerRank(s->SortingLayerIndex());
        order = s->SortingOrder();
      }
      const std::uint64_t key = DrawSortKey(pass, rank, order, seq);
      // Testing for an empty best lets the first hit in even if its key is 0, the starting value
      // of bestKey.
      if (!best || key > bestKey) {
        bestKey = key;
        best = {object, d};
      }
    }
    // Children come after the object's own drawables and so get higher numbers: with pass and
    // order equal, a child beats its parent.
    for (SceneObject* child : object->Children()) Visit(child, world, inCanvas, canvasOrder, blocks);
  }
};

}  // namespace

EventSystem::EventSystem(Scene& scene) : _scene(scene) {
  // The callback captures this, so the destructor must remove it. That also means the scene has to
  // outlive the event system.
  _destroyedSubscription = _scene.ObjectDestroyed.Add([this](SceneObject* o) { Forget(o); }, this);
}

EventSystem::~EventSystem() { _scene.ObjectDestroyed.Remove(_destroyedSubscription); }

void EventSystem::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // The slots are emptied silently: a held press gets no OnPointerUp, click or OnEndDrag, and a
  // release that arrives later finds no active slot.
  if (!enabled) _presses = {};
}

RaycastHit EventSystem::RaycastInterface(Vec2 screen) const {
  const Camera* camera = _scene.MainCamera();
  if (camera == nullptr) return {};
  InterfaceSearch search{_scene, camera->ScreenToWorld(screen).XY(), 0, 0, RaycastHit{}, {}};
  for (Component* c : _scene.Registry<Canvas>()) {
    if (c->IsDestroyed()) continue;
    // Fitting comes before the walk below, which reads the objects' local matrices, so the search
    // works with canvases placed for the current camera.
    static_cast<Canvas*>(c)->FitToCamera(*camera);
    for (const SceneObject* o = c->Object(); o != nullptr; o = o->Parent()) {
      // An ancestor already listed was added together with all of its own parents, so the climb
      // can stop there.
      if (std::find(search.leadToCanvas.begin(), search.leadToCanvas.end(), o) != search.leadToCanvas.end()) break;
      search.leadToCanvas.push_back(o);
    }
  }
  const Affine2 identity;
  for (SceneObject* root : _scene.Roots()) search.Visit(root, identity, false, 0, true);
  return search.best;
}

RaycastHit EventSystem::RaycastWorld(Vec2 screen) const {
  const Camera* camera = _scene.MainCamera();
  if (camera == nullptr) return {};
  const Vec2 world = camera->ScreenToWorld(screen).XY();
  RaycastHit best;
  std::uint64_t bestKey = 0;
  const int defaultRank = _scene.SortingLayerRank(_scene.SortingLayerIndex("Default"));
  for (Component* c : _scene.Registry<Collider2D>()) {
    if (!c->IsActiveAndEnabled()) continue;
    const auto* collider = static_cast<const Collider2D*>(c);
    if (!collider->OverlapPoint(world)) continue;
    SceneObject* object = c->Object();
    const int group = object->LayerGroup();
    const DrawPass pass = group == 1 ? DrawPass::Highlight : group == 2 ? DrawPass::UI : DrawPass::World;
    // With no interface pass here, the key is built from the collider's layer group, its sprite's
    // sorting and, as the last tie-break, the collider's sequence.
    int rank = defaultRank;  // a collider without a sprite sorts like one on "Default", order 0
    int order = 0;
    if (const auto* sprite = object->GetComponent<SpriteRenderer>()) {
      rank = _scene.SortingLayerRank(sprite->SortingLayerIndex());
      order = sprite->SortingOrder();
    }
    const std::uint64_t key = DrawSortKey(pass, rank, order, static_cast<std::uint32_t>(c->Sequence()));
    if (!best || key > bestKey) {
      bestKey = key;
      best = {object, c};
    }
  }
  return best;
}

RaycastHit EventSystem::Raycast(Vec2 screen) const {
  // Any interface hit ends the search, whatever its pass, so colliders are tried only where no
  // graphic takes the point.
  if (RaycastHit hit = RaycastInterface(screen)) return hit;
  return RaycastWorld(screen);
}

PointerEventData EventSystem::MakeData(Vec2 screen, PointerButton button, const PressState& state) const {
  PointerEventData data;
  data.position = screen;
  if (const Camera* camera = _scene.MainCamera()) data.worldPosition = camera->ScreenToWorld(screen);
  // The movement is measured from the slot's lastPosition, so callers must build the data before
  // they update that field.
  data.delta = screen - state.lastPosition;
  data.button = button;
  data.pressPosition = state.pressPosition;
  data.hitObject = state.hit;
  data.pressObject = state.downHandler != nullptr ? state.downHandler : state.clickHandler;
  data.dragging = state.dragging;
  return data;
}

void EventSystem::PointerDown(Vec2 screen, PointerButton button) {
  _lastPointer = screen;
  if (!_enabled) return;
  PressState& state = _presses[static_cast<int>(button)];
  // PointerUp empties the slot, and the handlers it calls may change the scene, so it has to run
  // before the new press is set up and raycast.
  if (state.active) PointerUp(screen, button);  // a lost release: finish the old press first
  state = {};
  state.active = true;
  state.pressPosition = screen;
  state.lastPosition = screen;
  const RaycastHit hit = Raycast(screen);
  state.hit = hit.object;
  // A press that hits nothing stays active without handlers, so its release is still matched and
  // clears the slot.
  if (!hit) return;
  // The three handlers are looked up separately and may sit on different objects: a button in a
  // scrolling list can take the click while the list above it takes the drag.
  state.downHandler = FindHandler<IPointerDownHandler>(hit.object);
  state.clickHandler = FindHandler<IPointerClickHandler>(hit.object);
  state.dragHandler = FindHandler<IDragHandler>(hit.object);
  const PointerEventData data = MakeData(screen, button, state);
  Execute<IPointerDownHandler>(state.downHandler, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(Vec2 screen) {
  _lastPointer = screen;
  if (!_enabled) return;
  for (int b = 0; b < static_cast<int>(_presses.size()); ++b) {
    PressState& state = _presses[b];
    if (!state.active || state.dragHandler == nullptr) {
      state.lastPosition = screen;
      continue;
    }
    const auto button = static_cast<PointerButton>(b);
    if (!state.dragging) {
      // There is no distance threshold: the first move after the press starts the drag. The flag
      // is set before MakeData so that the begin event already reports dragging.
      state.dragging = true;
      const PointerEventData begin = MakeData(screen, button, state);
      Execute<IDragHandler>(state.dragHandler, [&](IDragHandler& h) { h.OnBeginDrag(begin); });
    }
    const PointerEventData data = MakeData(screen, button, state);
    Execute<IDragHandler>(state.dragHandler, [&](IDragHandler& h) { h.OnDrag(data); });
    // Updated after both events, so they share one delta. Press at (100, 100) and move to (104,
    // 100): OnBeginDrag and OnDrag both get (4, 0); a further move to (110, 100) gives (6, 0).
    state.lastPosition = screen;
  }
}

void EventSystem::PointerUp(Vec2 screen, PointerButton button) {
  _lastPointer = screen;
  if (!_enabled) return;
  PressState& slot = _presses[static_cast<int>(button)];
  if (!slot.active) return;
  // The slot is copied and emptied before any handler runs, so PressedObject already returns null
  // for this button, and a handler that starts a new press does not have it wiped afterwards.
  const PressState state = slot;
  slot = {};
  const PointerEventData data = MakeData(screen, button, state);
  SceneObject* pressObject = data.pressObject;
  Execute<IPointerUpHandler>(pressObject, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The click needs its handler to be the object that took the press. If a child handles the press
  // and its parent the click, pressObject is the child and no click is sent.
  if (state.clickHandler != nullptr && state.clickHandler == pressObject) {
    const RaycastHit release = Raycast(screen);
    // Handlers are compared, not the graphics hit, so pressing a button's icon and releasing on
    // its label still clicks. The raycast runs after OnPointerUp and sees what that changed.
    if (release && FindHandler<IPointerClickHandler>(release.object) == state.clickHandler) {
      Execute<IPointerClickHandler>(state.clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
  }
  if (state.dragging) {
    Execute<IDragHandler>(state.dragHandler, [&](IDragHandler& h) { h.OnEndDrag(data); });
  }
}

SceneObject* EventSystem::PressedObject(PointerButton button) const {
  const PressState& state = _presses[static_cast<int>(button)];
  if (!state.active) return nullptr;
  return state.downHandler != nullptr ? state.downHandler : state.clickHandler;
}

void EventSystem::Forget(SceneObject* object) {
  // The pointers are cleared but the press stays active, so the release still ends it; Execute
  // skips a null object.
  for (PressState& state : _presses) {
    if (state.hit == object) state.hit = nullptr;
    if (state.downHandler == object) state.downHandler = nullptr;
    if (state.clickHandler == object) state.clickHandler = nullptr;
    if (state.dragHandler == object) state.dragHandler = nullptr;
  }
}

}  // namespace engine
