#pragma once
// A link to be made between two cells: a new group's first link when `group` is null, else one
// more link of that group.
#include "board/Vector2Int.h"

namespace game {

class ElementsGroup;

struct NodeConnection {
  int fromX = 0;
  int fromY = 0;
  ElementsGroup* group = nullptr;
  int toX = 0;
  int toY = 0;

  NodeConnection() = default;
  NodeConnection(int fromX_, int fromY_, int toX_, int toY_, ElementsGroup* group_ = nullptr)
      : fromX(fromX_), fromY(fromY_), group(group_), toX(toX_), toY(toY_) {}
  NodeConnection(Vector2Int from, Vector2Int to, ElementsGroup* group_ = nullptr)
      : fromX(from.x), fromY(from.y), group(group_), toX(to.x), toY(to.y) {}

  bool IsPartOfGroup() const { return group != nullptr; }
  Vector2Int From() const { return {fromX, fromY}; }
  Vector2Int To() const { return {toX, toY}; }
  bool operator==(const NodeConnection&) const = default;
};

}  // namespace game
