/*
 * Places child grids on a root grid and checks that they fit. AddChild records a grid with its
 * pivot, and ProjectAllChildrenOnRoot runs each recorded child through ProjectChild, which shifts
 * its elements into a scratch container of the root's current size. Grids are held as raw
 * pointers, so their owner must keep them alive while the hierarchy uses them.
 */
#include "spawning/remaster/GridsHierarchy.h"

#include <stdexcept>

#include "board/GridElement.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"

namespace game {

GridsHierarchy::GroupChild::GroupChild(GridObjectBase* gridObject, Vector3Int pivot)
    : GridObject(gridObject), Pivot(pivot) {
  if (GridObject == nullptr) throw engine::ArgumentNullError("gridObject");
}

GridsHierarchy::ProjectionResult::ProjectionResult(const GroupChild* child, GridElement* element)
    : Child(child), Element(element) {
  if (Child == nullptr) throw engine::ArgumentNullError("child");
  if (Element == nullptr) throw engine::ArgumentNullError("element");
}

GridsHierarchy::GridsHierarchy(GridObjectBase* root) : _root(root) {
  if (_root == nullptr) throw engine::ArgumentNullError("root");
}

void GridsHierarchy::AddChild(GridObjectBase* gridObject, int x, int y, int z) {
  _children.emplace_back(gridObject, Vector3Int{x, y, z});
}

void GridsHierarchy::ProjectAllChildrenOnRoot() const {
  Matrix3D<std::optional<ProjectionResult>> projection =
      _root->Elements.CreateEmptyCopy<std::optional<ProjectionResult>>();
  for (const GroupChild& child : _children) ProjectChild(child, projection);
}

void GridsHierarchy::ProjectChild(const GroupChild& source, Matrix3D<std::optional<ProjectionResult>>& dest) {
  const Matrix3D<GridElement*>& elements = source.GridObject->Elements;
  elements.Iterate([&](int i, int j, int k) {
    GridElement* element = elements(i, j, k);
    if (element == nullptr) return;
    // An element at (0, 0, 0) of a child with pivot (2, 3, 1) lands at (2, 3, 1).
    const Vector3Int at = Vector3Int{i, j, k} + source.Pivot;
    if (!dest.Contains(at.x, at.y, at.z)) {
      const engine::SceneObject* object = element->Object();
      throw std::out_of_range(object != nullptr ? object->Name() : std::string("grid element"));
    }
    // Overlapping children raise no error: the later one replaces the earlier entry.
    dest[at] = ProjectionResult(&source, element);
  });
}

}  // namespace game
