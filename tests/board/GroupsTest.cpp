// Linked chips: connectors, how links break, and what the group manager answers.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/GroupManager.h"
#include "board/GameSave.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"

namespace game::testing {
namespace {

// Checks how chips are linked into groups and how those links end. A test gets a group from the
// manager, connects chips in it, then removes an element, resets the manager or merges, and looks
// at the groups left, the connector objects in the scene and the number of count events. The event
// counter runs from the fixture's constructor on, so tests set it to zero after their setup when
// only the later action matters.
class GroupsTest : public BoardFixture {
 protected:
  GroupsTest() {
    manager().GroupCountChange.Add([this](GroupManager*) { ++countChanges; });
  }
  GroupManager& manager() { return table->GroupManager(); }
  ConnectionTemplate Connector() {
    // The name and the place at the scene root are what LiveConnectors searches for, so the two
    // have to change together.
    return [this] { return runtime.GetScene().CreateObject("Connector"); };
  }
  // The manager owns the group; the returned reference is good only until the manager drops that
  // group.
  ElementsGroup& NewGroup() { return manager().AddGroup(std::make_unique<ElementsGroup>(Connector())); }
  // Connectors still in the scene and not destroyed (destroyed ones are freed at frame end).
  int LiveConnectors() {
    int live = 0;
    for (const engine::SceneObject* root : runtime.GetScene().Roots()) {
      live += root->Name() == "Connector" && !root->IsDestroyed() ? 1 : 0;
    }
    return live;
  }

  int countChanges = 0;
};

TEST_F(GroupsTest, AGroupNeedsAConnectionTemplate) {
  try {
    // An empty function is refused in the constructor, before any chip is connected.
    ElementsGroup group{ConnectionTemplate{}};
    FAIL() << "no error";
  } catch (const engine::ArgumentNullError& error) {
    EXPECT_EQ(error.ParamName(), "connectionTemplate");
  }
}

TEST_F(GroupsTest, ConnectorsSitHalfWayAndFollowTheirChips) {
  Chip* a = PutChip(1, 1, 3);
  Chip* b = PutChip(2, 1, 5);
  ElementsGroup& group = NewGroup();
  manager().Connect(group, a, b);
  // Adding the group and connecting its first pair raise one event between them.
  EXPECT_EQ(countChanges, 1);
  ASSERT_EQ(group.GetConnections().size(), 1u);
  engine::SceneObject* connector = group.GetConnections()[0].connector;
  ASSERT_NE(connector, nullptr);
  // Cells are 1.1 apart, so the chips stand at x 1.1 and 2.2 and their middle is 1.65.
  EXPECT_NEAR(connector->Position().x, 1.65f, 1e-5f);
  EXPECT_NEAR(connector->Position().y, 1.1f, 1e-5f);
  EXPECT_EQ(group.elements, (std::vector<GridElement*>{a, b}));
  // The board re-places connectors once a frame, after everything has moved.
  b->SetPosition(engine::Vec3(2.2f, 3.3f, 0.0f));
  Frame();
  EXPECT_NEAR(connector->Position().x, 1.65f, 1e-5f);
  // The middle of 1.1 and 3.3.
  EXPECT_NEAR(connector->Position().y, 2.2f, 1e-5f);
}

TEST_F(GroupsTest, AnElementInNoGroup) {
  Chip* loose = PutChip(0, 0, 3);
  // A made-up pointer that is not null and is never followed: the null check below can pass only
  // if the call really writes its out parameter.
  ElementsGroup* found = reinterpret_cast<ElementsGroup*>(1);
  EXPECT_FALSE(manager().GridElementIsPartOfGroup(loose));
  EXPECT_FALSE(manager().GridElementIsPartOfGroup(loose, found));
  EXPECT_EQ(found, nullptr);
  manager().TryRemoveConnection(loose);
  EXPECT_EQ(countChanges, 0);
}

TEST_F(GroupsTest, RemovingEitherOfTwoRemovesTheGroupOnce) {
  // Each round uses its own row, since the chips of the first round stay on the board.
  for (int which = 0; which < 2; ++which) {
    Chip* a = PutChip(0, which, 3);
    Chip* b = PutChip(1, which, 4);
    ElementsGroup& group = NewGroup();
    manager().Connect(group, a, b);
    countChanges = 0;
    ElementsGroup* found = nullptr;
    ASSERT_TRUE(manager().GridElementIsPartOfGroup(b, found));
    EXPECT_EQ(found, &group);
    // A pair without one of its two chips has no link left, so the whole group goes. The group
    // reference must not be used after this call.
    manager().TryRemoveConnection(which == 0 ? a : b);
    EXPECT_TRUE(manager().groups.empty());
    EXPECT_EQ(countChanges, 1);
    EXPECT_EQ(LiveConnectors(), 0);
  }
}

TEST_F(GroupsTest, AChainLosesTheLinksOfTheRemovedElementOnly) {
  Chip* a = PutChip(0, 0, 1);
  Chip* b = PutChip(1, 0, 2);
  Chip* c = PutChip(2, 0, 3);
  Chip* d = PutChip(3, 0, 4);
  ElementsGroup& group = NewGroup();
  manager().Connect(group, a, b);
  manager().Connect(group, b, c);
  manager().Connect(group, c, d);
  // Count gives the links, not the chips: three for four chips in a chain.
  EXPECT_EQ(group.Count(), 3);
  GroupSave save = group.GetSaveData();
  ASSERT_EQ(save.connectionSaves.size(), 3u);
  // Links are saved in the order they were made, each from the first chip passed to Connect to the
  // second.
  EXPECT_EQ(save.connectionSaves[0].fromChip, a->id);
  EXPECT_EQ(save.connectionSaves[0].toChip, b->id);
  EXPECT_EQ(save.connectionSaves[2].fromChip, c->id);
  EXPECT_EQ(save.connectionSaves[2].toChip, d->id);
  EXPECT_EQ(manager().GetGroupSaves().size(), 1u);

  countChanges = 0;
  // This breaks a-b and b-c and leaves c-d. Chip a is still on the board but has lost its only
  // link.
  manager().TryRemoveConnection(b);
  EXPECT_EQ(countChanges, 0);  // the group stays
  EXPECT_EQ(group.Count(), 1);
  // GetElements and Contains go by the remaining links, whereas ForEachElement below walks the
  // stored list, so they give different answers for a.
  EXPECT_EQ(group.GetElements(), (std::vector<GridElement*>{c, d}));
  EXPECT_FALSE(group.Contains(a));
  EXPECT_FALSE(manager().GridElementIsPartOfGroup(a));
  std::vector<GridElement*> visited;
  group.ForEachElement([&visited](GridElement* e) { visited.push_back(e); });
  EXPECT_EQ(visited, (std::vector<GridElement*>{a, c, d}));  // A stays in the stored list
  EXPECT_EQ(LiveConnectors(), 1);
}

TEST_F(GroupsTest, NumbersInAGroup) {
  Chip* seven = PutChip(0, 0, 7);
  Chip* three = PutChip(1, 0, 3);
  ElementsGroup& group = NewGroup();
  manager().Connect(group, seven, three);
  Chip* otherSeven = PutChip(2, 0, 7);
  Chip* five = PutChip(3, 0, 5);
  Star* star = PutStar(4, 0);
  EXPECT_FALSE(GroupManager::ChipNumberIsUnique(group, otherSeven));
  EXPECT_TRUE(GroupManager::ChipNumberIsUnique(group, five));
  // A star has no number that could clash, so it counts as unique.
  EXPECT_TRUE(GroupManager::ChipNumberIsUnique(group, star));
}

TEST_F(GroupsTest, ResetDropsEveryGroupAndConnector) {
  ElementsGroup& first = NewGroup();
  manager().Connect(first, PutChip(0, 0, 1), PutChip(1, 0, 2));
  ElementsGroup& second = NewGroup();
  manager().Connect(second, PutChip(0, 1, 3), PutChip(1, 1, 4));
  countChanges = 0;
  manager().Reset();
  EXPECT_TRUE(manager().groups.empty());
  // One event for the whole reset, not one for each group.
  EXPECT_EQ(countChanges, 1);
  EXPECT_EQ(LiveConnectors(), 0);
}

TEST_F(GroupsTest, AMergeBreaksTheLinksOfBothElements) {
  // The spare pair keeps the board from pushing a new row once the move has settled.
  KeepAPair();
  Chip* a = PutChip(0, 0, 3);
  Chip* b = PutChip(1, 0, 4);
  PutChip(2, 0, 4);  // the chip b merges into
  ElementsGroup& group = NewGroup();
  manager().Connect(group, a, b);
  Drag({1, 0}, {2, 0});
  SettleAndCheck();
  EXPECT_TRUE(manager().groups.empty());
  EXPECT_EQ(LiveConnectors(), 0);
}

}  // namespace
}  // namespace game::testing
