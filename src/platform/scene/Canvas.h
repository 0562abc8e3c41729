#pragma once
// The root of an interface: a canvas 1080 wide and 1920 high or more (the screen's shape decides,
// see Camera) that always covers the main camera's safe band, so interface and world objects share
// one world space: a chip can fly to a label's position and an effect can be put under a panel
// at a board position. Children are placed in canvas pixels by their RectTransforms and drawn in
// hierarchy order, after the world's "Default" layer and before "Highlight" and "UI".
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Camera;

class Canvas final : public Component {
 public:
  static constexpr float REFERENCE_WIDTH = 1080.0f;
  static constexpr float REFERENCE_HEIGHT = 1920.0f;
  // A canvas sorted at this order or above covers everything, the world's highlight layers too.
  static constexpr int OVERLAY_ORDER = 900;

  // Several root canvases draw in this order (then in hierarchy order).
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // A canvas inside another one is part of it; with override sorting its subtree draws (and is
  // hit) by its own sorting order instead, e.g. a button lifted above a dimming overlay.
  bool OverrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value) { _overrideSorting = value; }
  // No canvas above it.
  bool IsRoot() const;

  // Places a root canvas over the camera's view (centre and scale). The frame loop calls it
  // before input and before drawing; call it yourself after moving or zooming the camera if
  // interface positions are read in between.
  void FitToCamera(const Camera& camera);
  void FitToCamera();  // the scene's main camera, if any

  // The canvas's size in canvas pixels (1080 x 1920 until it is fitted to a camera).
  Vec2 Size() const;
  // Canvas pixels (origin bottom-left, y up) to world units and back.
  Vec3 CanvasToWorld(Vec2 canvasPixels) const;
  Vec2 WorldToCanvas(Vec3 world) const;

 protected:
  void Awake() override;

 private:
  void Resize(class RectTransform& rect, Vec2 size);
  int _sortingOrder = 0;
  bool _overrideSorting = false;
};

// An optional switch on a canvas: while this component is disabled, nothing on that canvas
// can be pressed (presses go to whatever lies below). A canvas without one is always pressable.
class GraphicRaycaster final : public Component {};

}  // namespace engine
