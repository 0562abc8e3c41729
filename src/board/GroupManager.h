#pragma once
// Linked chips: a group is picked up, dragged and falls as one. This is the part of the group
// model that the board's selection, falls and removals rely on; connectors, linking and the
// saved records are filled in with the group feature itself.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Event.h"

namespace game {

class GridElement;

class ElementsGroup {
 public:
  struct ConnectionEntry {
    GridElement* from = nullptr;
    GridElement* to = nullptr;
  };

  std::vector<ConnectionEntry> connections;  // in creation order
  std::vector<GridElement*> elements;        // ever connected and not yet disconnected, join order

  int Count() const { return static_cast<int>(connections.size()); }

  bool Contains(const GridElement* element) const {
    return std::any_of(connections.begin(), connections.end(),
                       [element](const ConnectionEntry& c) { return c.from == element || c.to == element; });
  }

  // The distinct elements of the connections, each connection giving `from` then `to`.
  std::vector<GridElement*> GetElements() const {
    std::vector<GridElement*> result;
    auto add = [&result](GridElement* e) {
      if (std::find(result.begin(), result.end(), e) == result.end()) result.push_back(e);
    };
    for (const auto& c : connections) {
      add(c.from);
      add(c.to);
    }
    return result;
  }

  void Disconnect(GridElement* element) {
    std::erase(elements, element);
    std::erase_if(connections, [element](const ConnectionEntry& c) { return c.from == element || c.to == element; });
  }

  void RecalculateConnectorPosition() {}
};

class GroupManager {
 public:
  std::vector<std::unique_ptr<ElementsGroup>> groups;  // in creation order
  engine::Event<GroupManager*> GroupCountChange;

  bool GridElementIsPartOfGroup(const GridElement* element) const {
    ElementsGroup* ignored = nullptr;
    return GridElementIsPartOfGroup(element, ignored);
  }
  // The first group that contains the element.
  bool GridElementIsPartOfGroup(const GridElement* element, ElementsGroup*& group) const {
    for (const auto& g : groups) {
      if (g->Contains(element)) {
        group = g.get();
        return true;
      }
    }
    group = nullptr;
    return false;
  }

  // Takes the element out of its group; a group left without links is dropped.
  void TryRemoveConnection(GridElement* element) {
    ElementsGroup* group = nullptr;
    if (!GridElementIsPartOfGroup(element, group)) return;
    group->Disconnect(element);
    if (group->Count() == 0) {
      std::erase_if(groups, [group](const std::unique_ptr<ElementsGroup>& g) { return g.get() == group; });
      GroupCountChange.Invoke(this);
    }
  }

  void Reset() {
    groups.clear();
    GroupCountChange.Invoke(this);
  }

  // Re-places every connector; called once a frame after the scene's updates.
  void RecalculatePositions() {
    for (auto& g : groups) g->RecalculateConnectorPosition();
  }
};

}  // namespace game
