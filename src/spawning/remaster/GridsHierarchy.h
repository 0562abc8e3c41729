#pragma once
// The layered board's grids: a grid object holds elements in a three-dimensional container, and a
// hierarchy places child grids on a root grid at pivots. Projecting a child onto the root checks
// that each of its elements lands inside the root.
#include <deque>
#include <optional>

#include "spawning/remaster/Matrix3D.h"

namespace game {

class GridElement;

class GridObjectBase {
 public:
  // 0 x 0 x 0 when made.
  Matrix3D<GridElement*> Elements;
};

class GridsHierarchy {
 public:
  struct GroupChild {
    // A child without a grid object is an argument error naming "gridObject".
    GroupChild(GridObjectBase* gridObject, Vector3Int pivot);
    GridObjectBase* GridObject;
    Vector3Int Pivot;
  };

  // Which child's element stands in a cell of the root.
  struct ProjectionResult {
    // Both must be given: argument errors naming "child" and "element".
    ProjectionResult(const GroupChild* child, GridElement* element);
    const GroupChild* Child;
    GridElement* Element;
  };

  // The root must be given (an argument error naming "root").
  explicit GridsHierarchy(GridObjectBase* root);

  GridObjectBase* Root() const { return _root; }
  // In the order added; they keep their addresses as more are added.
  const std::deque<GroupChild>& Children() const { return _children; }

  void AddChild(GridObjectBase* gridObject, int x, int y, int z);
  // Projects every child onto a container of the root's size and throws away the result: a
  // check that every child fits.
  void ProjectAllChildrenOnRoot() const;
  // Stores a projection for every element of the child at its index plus the pivot. An element
  // landing outside `dest` throws std::out_of_range whose message is the element's object name.
  static void ProjectChild(const GroupChild& source, Matrix3D<std::optional<ProjectionResult>>& dest);

 private:
  GridObjectBase* _root;
  std::deque<GroupChild> _children;
};

}  // namespace game
