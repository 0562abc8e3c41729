#pragma once
// Linked chips: a group is picked up, dragged and falls as one. Each link is drawn as a connector
// object half-way between its two elements. Links break per element (a merge, a removal); a group
// is never split in two, and a group whose last link goes is taken out of the manager.
//
// In a chain A-B-C-D, removing B deletes A-B and B-C: the group keeps C-D, and A is no longer
// contained in it (Contains, GetElements) but stays in the stored `elements` list, so
// ForEachElement still visits it and new links may grow from it again.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"

namespace engine {
class SceneObject;
}

namespace game {

class GridElement;
struct GroupSave;

// Makes a fresh connector object (its look is the template's business; it only needs a position).
using ConnectionTemplate = std::function<engine::SceneObject*()>;

class ElementsGroup {
 public:
  struct ConnectionEntry {
    GridElement* from = nullptr;
    GridElement* to = nullptr;
    engine::SceneObject* connector = nullptr;  // may be null when the template made nothing
  };

  std::vector<ConnectionEntry> connections;  // in creation order
  std::vector<GridElement*> elements;        // ever connected and not yet disconnected, join order

  // An empty template raises ArgumentNullError("connectionTemplate").
  explicit ElementsGroup(ConnectionTemplate connectionTemplate);
  ElementsGroup(const ElementsGroup&) = delete;
  ElementsGroup& operator=(const ElementsGroup&) = delete;

  // The number of connections (not of elements).
  int Count() const { return static_cast<int>(connections.size()); }

  // Links the two with a new connector at their midpoint; each joins `elements` once.
  void Connect(GridElement* from, GridElement* to);
  // Drops the element from `elements` and every link it is part of, with their connectors.
  void Disconnect(GridElement* element);
  // True when some link has the element at either end.
  bool Contains(const GridElement* element) const;
  // The distinct elements of the links, in link order, each link giving `from` then `to`.
  std::vector<GridElement*> GetElements() const;
  const std::vector<ConnectionEntry>& GetConnections() const { return connections; }
  // Every entry of the stored `elements` list (see the chain case above).
  void ForEachElement(const std::function<void(GridElement*)>& action) const;
  // Every connector at the midpoint of its two elements.
  void RecalculateConnectorPosition();
  // Destroys every connector and forgets the links and the elements.
  void Reset();
  GroupSave GetSaveData() const;
  const ConnectionTemplate& Template() const { return _connectionTemplate; }

 private:
  ConnectionTemplate _connectionTemplate;
};

class GroupManager {
 public:
  using GroupManagerHandler = engine::Event<GroupManager*>;

  std::vector<std::unique_ptr<ElementsGroup>> groups;  // in creation order
  // After every Connect, after a group is removed, and after Reset.
  GroupManagerHandler GroupCountChange;

  bool GridElementIsPartOfGroup(const GridElement* element) const;
  // The first group that contains the element; null and false when there is none.
  bool GridElementIsPartOfGroup(const GridElement* element, ElementsGroup*& group) const;
  // True when the element is not a chip, or when no chip of the group has its number.
  static bool ChipNumberIsUnique(const ElementsGroup& group, const GridElement* element);
  // group.Connect(from, to), then GroupCountChange.
  void Connect(ElementsGroup& group, GridElement* from, GridElement* to);
  // Adds a group at the end of the list (no event: the links it gets raise them).
  ElementsGroup& AddGroup(std::unique_ptr<ElementsGroup> group);
  // Takes the element out of its group; a group left without links is dropped (GroupCountChange).
  void TryRemoveConnection(GridElement* element);
  // Resets and forgets every group, then GroupCountChange.
  void Reset();
  std::vector<GroupSave> GetGroupSaves() const;
  // Re-places every connector; the board calls it once a frame after the scene's updates.
  void RecalculatePositions();
};

}  // namespace game
