/*
 * Keeps the links between board elements and the connector objects drawn for them. The manager
 * finds an element's group by scanning the links of each group, then leaves the link work to that
 * group and raises GroupCountChange once its own lists are up to date. Groups own their link
 * records but only point at elements; connectors belong to a scene and have to be destroyed
 * through it, so links are dropped by Disconnect or Reset.
 */
#include "board/GroupManager.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/GridElement.h"
#include "board/GameSave.h"
#include "board/MergeRule.h"
#include "platform/core/Errors.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game {

namespace {

engine::Vec3 Midpoint(const GridElement* from, const GridElement* to) {
  const engine::Vec3 a = from->Position();
  const engine::Vec3 b = to->Position();
  return engine::Vec3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// Tolerates a null connector and one already destroyed, for instance when its scene removed it
// first.
void DestroyConnector(engine::SceneObject* connector) {
  if (connector == nullptr || connector->IsDestroyed()) return;
  if (engine::Scene* scene = connector->GetScene()) scene->Destroy(connector);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ElementsGroup

ElementsGroup::ElementsGroup(ConnectionTemplate connectionTemplate)
    : _connectionTemplate(std::move(connectionTemplate)) {
  // Tests the member, because the parameter has already been moved from.
  if (!_connectionTemplate) throw engine::ArgumentNullError("connectionTemplate");
}

void ElementsGroup::Connect(GridElement* from, GridElement* to) {
  // The template runs for every call, even for a pair that is already linked, so repeating a link
  // adds a second entry and connector.
  ConnectionEntry entry{from, to, _connectionTemplate()};
  if (entry.connector != nullptr && from != nullptr && to != nullptr) entry.connector->SetPosition(Midpoint(from, to));
  connections.push_back(entry);
  for (GridElement* element : {from, to}) {
    // Keeps the list free of duplicates: linking A-B and then B-C stores A, B, C.
    if (std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
  }
}

void ElementsGroup::Disconnect(GridElement* element) {
  std::erase(elements, element);
  // The predicate runs once per link, so destroying the connector inside it happens exactly once
  // for each link removed.
  std::erase_if(connections, [element](const ConnectionEntry& c) {
    if (c.from != element && c.to != element) return false;
    DestroyConnector(c.connector);
    return true;
  });
}

// Looks at the links and not at `elements`, so an element whose last link is gone no longer counts
// as a member.
bool ElementsGroup::Contains(const GridElement* element) const {
  return std::any_of(connections.begin(), connections.end(),
                     [element](const ConnectionEntry& c) { return c.from == element || c.to == element; });
}

std::vector<GridElement*> ElementsGroup::GetElements() const {
  std::vector<GridElement*> result;
  // A chain of n links has n + 1 distinct elements, so this is enough room for it without
  // regrowth.
  result.reserve(connections.size() + 1);
  auto add = [&result](GridElement* e) {
    if (std::find(result.begin(), result.end(), e) == result.end()) result.push_back(e);
  };
  for (const ConnectionEntry& c : connections) {
    add(c.from);
    add(c.to);
  }
  return result;
}

void ElementsGroup::ForEachElement(const std::function<void(GridElement*)>& action) const {
  // A copy: the action may link the element, which can add to the list.
  const std::vector<GridElement*> snapshot = elements;
  for (GridElement* element : snapshot) action(element);
}

// Connectors do not follow their elements by themselves, so this has to run again after the
// elements move.
void ElementsGroup::RecalculateConnectorPosition() {
  for (const ConnectionEntry& c : connections) {
    if (c.connector != nullptr && c.from != nullptr && c.to != nullptr)
      c.connector->SetPosition(Midpoint(c.from, c.to));
  }
}

void ElementsGroup::Reset() {
  for (const ConnectionEntry& c : connections) DestroyConnector(c.connector);
  connections.clear();
  elements.clear();
}

GroupSave ElementsGroup::GetSaveData() const {
  GroupSave save;
  save.connectionSaves.reserve(connections.size());
  for (const ConnectionEntry& c : connections) {
    // A missing end is saved as id 0; the link is still written, so the saved count matches the
    // live one.
    save.connectionSaves.push_back(ConnectionSave{c.from != nullptr ? c.from->id : 0, c.to != nullptr ? c.to->id : 0});
  }
  return save;
}

// ---------------------------------------------------------------------------------------------
// GroupManager

bool GroupManager::GridElementIsPartOfGroup(const GridElement* element) const {
  ElementsGroup* ignored = nullptr;
  return GridElementIsPartOfGroup(element, ignored);
}

// Returns a borrowed pointer that is valid only while the manager keeps the group; removing the
// group or calling Reset ends it.
bool GroupManager::GridElementIsPartOfGroup(const GridElement* element, ElementsGroup*& group) const {
  for (const auto& g : groups) {
    if (g->Contains(element)) {
      group = g.get();
      return true;
    }
  }
  group = nullptr;
  return false;
}

// Compares against linked members only. Elements that are not chips cannot clash, and merge_rule
// decides whether two numbers count as the same.
bool GroupManager::ChipNumberIsUnique(const ElementsGroup& group, const GridElement* element) {
  if (element == nullptr || !element->IsChip()) return true;
  const int number = element->AsChip()->number;
  for (const GridElement* member : group.GetElements()) {
    if (member != nullptr && member->IsChip() && merge_rule::NumbersMerge(member->AsChip()->number, number))
      return false;
  }
  return true;
}

void GroupManager::Connect(ElementsGroup& group, GridElement* from, GridElement* to) {
  group.Connect(from, to);
  GroupCountChange.Invoke(this);
}

ElementsGroup& GroupManager::AddGroup(std::unique_ptr<ElementsGroup> group) {
  groups.push_back(std::move(group));
  // Groups are held by pointer, so this reference stays good when the vector grows later.
  return *groups.back();
}

void GroupManager::TryRemoveConnection(GridElement* element) {
  ElementsGroup* group = nullptr;
  // An element with no links left is not found here, so it stays in its group's `elements` list.
  if (!GridElementIsPartOfGroup(element, group)) return;
  group->Disconnect(element);
  // Reached after Disconnect, so with a single link A-B, removing A leaves 0 links and B alone:
  // the group goes. With A-B-C, removing A keeps B-C, and no event is raised.
  if (group->Count() == 0) {
    group->Reset();
    // Destroys the group, so `group` must not be used past this line. The event follows, and
    // listeners see the list without it.
    std::erase_if(groups, [group](const std::unique_ptr<ElementsGroup>& g) { return g.get() == group; });
    GroupCountChange.Invoke(this);
  }
}

void GroupManager::Reset() {
  // Must come before the clear: ElementsGroup has no destructor that destroys connectors, so they
  // would stay in the scene.
  for (auto& g : groups) g->Reset();
  groups.clear();
  // Raised even when there were no groups to begin with.
  GroupCountChange.Invoke(this);
}

std::vector<GroupSave> GroupManager::GetGroupSaves() const {
  std::vector<GroupSave> saves;
  saves.reserve(groups.size());
  for (const auto& g : groups) saves.push_back(g->GetSaveData());
  return saves;
}

void GroupManager::RecalculatePositions() {
  for (auto& g : groups) g->RecalculateConnectorPosition();
}

}  // namespace game
