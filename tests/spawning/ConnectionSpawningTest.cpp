// Linking chips of new rows into groups, and the desktop tool that links two chips by hand.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "SpawningFixture.h"
#include "board/GroupManager.h"
#include "difficulty/DifficultyController.h"
#include "platform/core/Log.h"

namespace game::testing {
namespace {

class ConnectionSpawningTest : public SpawningFixture {
 protected:
  // One level with these values, applied.
  void Limits(int groupChance, int linkChance, int maxGroups, int maxLinks) {
    ASSERT_TRUE(difficulty->LoadFromFile(fmt::format(
        R"([{{"values":[{{"key":"chance_to_create_group","value":"{0}"}},{{"key":"chance_to_create_connection","value":"{1}"}},
            {{"key":"max_groups_count","value":"{2}"}},{{"key":"max_connections_per_group","value":"{3}"}}]}}])",
        groupChance, linkChance, maxGroups, maxLinks)));
    difficulty->SetDifficulty(Difficulty::VeryEasy);
  }
  GroupManager& manager() { return table->GroupManager(); }
  ElementsGroup* GroupOf(const GridElement* element) {
    ElementsGroup* group = nullptr;
    manager().GridElementIsPartOfGroup(element, group);
    return group;
  }
  // Every group: at least one link, no element of another group, no two equal numbers.
  void ExpectSoundGroups() {
    std::set<const GridElement*> seen;
    for (const auto& group : manager().groups) {
      EXPECT_GT(group->Count(), 0);
      std::set<int> numbers;
      for (const GridElement* e : group->GetElements()) {
        EXPECT_TRUE(seen.insert(e).second) << "an element in two groups";
        if (e->IsChip()) {
          EXPECT_TRUE(numbers.insert(e->AsChip()->number).second) << "two equal numbers linked";
        }
      }
    }
  }

  engine::ScopedCurrent<DifficultyController> difficulty;
};

TEST_F(ConnectionSpawningTest, CandidatePairsStartInTheNewRows) {
  Layout({{4, 0, 6, 0, 0, 0}, {2, 3, 3, 0, -1, 5}});
  const std::vector<NodeConnection> pairs = controller->CollectPotentialNewGroups(*table, 1);
  // Bottom row only, left to right, the cell above before the right neighbour.
  const std::vector<NodeConnection> expected = {{0, 0, 0, 1}, {0, 0, 1, 0}, {2, 0, 2, 1}, {4, 0, 5, 0}};
  EXPECT_EQ(pairs, expected);  // 3-3 are never paired, a star pairs with a chip, (3,0) is empty

  Chip* grouped = static_cast<Chip*>(At(5, 0));
  controller->SpawnGroup(*table, NodeConnection(4, 0, 5, 0));
  EXPECT_EQ(GroupOf(grouped), manager().groups.front().get());
  EXPECT_FALSE(controller->CanCreateGroup(*table, 4, 0, 5, 0));  // already grouped
  EXPECT_FALSE(controller->CanCreateGroup(*table, 5, 0, 6, 0));  // off the board
  EXPECT_FALSE(controller->CanCreateGroup(*table, 0, 7, 0, 8));
  EXPECT_FALSE(controller->CanCreateGroup(*table, 3, 0, 3, 1));  // nothing to start from
  EXPECT_FALSE(controller->CanCreateGroup(*table, 0, 1, 1, 1));  // nothing to link to
}

TEST_F(ConnectionSpawningTest, NewGroupsUntilTheLimitWithADrawBeforeEach) {
  Limits(50, 0, 3, 2);
  Layout({{6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6}});
  controller->draws = {10, 50, 0, /* extensions: */ 99};
  controller->TrySpawnConnections(*table, 1, 3);
  EXPECT_EQ(manager().groups.size(), 3u);
  EXPECT_TRUE(controller->draws.empty());  // no draw for a fourth group: the limit came first
  for (const auto& group : manager().groups) EXPECT_EQ(group->Count(), 1);
  ExpectSoundGroups();

  // A draw above the chance stops the new groups at once.
  table->GroupManager().Reset();
  controller->draws = {51, 99};
  controller->TrySpawnConnections(*table, 1, 3);
  EXPECT_TRUE(manager().groups.empty());
}

TEST_F(ConnectionSpawningTest, NewGroupsStopWhenNoPairIsLeft) {
  Limits(100, 0, 4, 2);
  Layout({{1, 0, 0, 0, 0, 0}, {2, 0, 3, 3, 0, 0}});  // 2-1 is the only pair
  controller->TrySpawnConnections(*table, 1, 4);
  ASSERT_EQ(manager().groups.size(), 1u);
  EXPECT_EQ(manager().groups[0]->GetElements(), (std::vector<GridElement*>{At(0, 0), At(0, 1)}));
}

TEST_F(ConnectionSpawningTest, WithoutRoomForGroupsExistingOnesStillGrow) {
  Limits(100, 100, 0, 9);
  Layout({{0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}});
  controller->SpawnGroup(*table, NodeConnection(0, 0, 1, 0));
  controller->TrySpawnConnections(*table, 1, 0);
  ASSERT_EQ(manager().groups.size(), 1u);
  // Links keep coming while any candidate is left: the whole row is one chain.
  EXPECT_EQ(manager().groups[0]->Count(), 5);
  EXPECT_EQ(manager().groups[0]->GetElements().size(), 6u);
  ExpectSoundGroups();
}

TEST_F(ConnectionSpawningTest, AGroupAtItsLinkLimitTakesNoMore) {
  Limits(0, 100, 1, 2);
  Layout({{0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}});
  controller->SpawnGroup(*table, NodeConnection(2, 0, 3, 0));
  controller->TrySpawnConnections(*table, 1, 1);
  ElementsGroup& group = *manager().groups[0];
  EXPECT_EQ(group.Count(), 2);
  EXPECT_EQ(group.GetElements().size(), 3u);
}

TEST_F(ConnectionSpawningTest, ExtensionsTakeTheFirstCandidateInAFixedOrder) {
  Limits(0, 100, 2, 9);
  Layout({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 9, 0, 0, 0, 0}, {3, 2, 4, 0, 0, 0}});
  controller->SpawnGroup(*table, NodeConnection(1, 0, 1, 1));  // 2 below 9
  // Within the new row (height 1) from the group's first element (1, 0): right, then left.
  std::vector<NodeConnection> candidates = controller->CollectPotentialConnectionsToAdd(*table, 1);
  ElementsGroup* group = manager().groups[0].get();
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], NodeConnection(1, 0, 2, 0, group));
  EXPECT_EQ(candidates[1], NodeConnection(1, 0, 0, 0, group));
  // With two new rows the cell above the second element counts too; a target with a number
  // already in the group does not.
  table->Place(controller->SpawnNumber(2), {1, 2});
  candidates = controller->CollectPotentialConnectionsToAdd(*table, 3);
  EXPECT_EQ(candidates.size(), 2u);
  table->Place(controller->SpawnNumber(7), {2, 1});
  candidates = controller->CollectPotentialConnectionsToAdd(*table, 3);
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[2], NodeConnection(1, 1, 2, 1, group));
}

TEST_F(ConnectionSpawningTest, AnUnlinkedElementOfTheChainMayLinkAgainButNeverToItsOwnNumber) {
  Limits(0, 100, 2, 9);
  Layout({{1, 2, 3, 4, 0, 0}});
  GridElement* a = At(0, 0);
  GridElement* b = At(1, 0);
  ElementsGroup* group = controller->SpawnGroup(*table, NodeConnection(0, 0, 1, 0));
  controller->SpawnConnection(*table, NodeConnection(1, 0, 2, 0, group));
  controller->SpawnConnection(*table, NodeConnection(2, 0, 3, 0, group));
  table->CleanDespawn(b);  // A-B and B-C go; A stays in the stored list without a link
  ASSERT_EQ(group->Count(), 1);

  // A new 5 where B was: A (right) is the first candidate and rejoins the group.
  Chip* five = PutChip(1, 0, 5);
  std::vector<NodeConnection> candidates = controller->CollectPotentialConnectionsToAdd(*table, 1);
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), NodeConnection(0, 0, 1, 0, group));

  // A 1 there instead: A would link its own number, which a group never holds.
  table->CleanDespawn(five);
  PutChip(1, 0, 1);
  candidates = controller->CollectPotentialConnectionsToAdd(*table, 1);
  const std::vector<NodeConnection> onlyFromC = {NodeConnection(2, 0, 1, 0, group)};
  EXPECT_EQ(candidates, onlyFromC);

  // A gone from the board (it stays in the stored list): nothing grows from its old cell.
  table->CleanDespawn(a);
  PutChip(0, 0, 6);
  candidates = controller->CollectPotentialConnectionsToAdd(*table, 1);
  EXPECT_EQ(candidates, onlyFromC);

  ExpectSoundGroups();
}

TEST_F(ConnectionSpawningTest, AStaleMemberThatJoinedAnotherGroupDoesNotGrowItsOldOne) {
  Limits(0, 100, 2, 9);
  Layout({{7, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 0, 0}});
  ElementsGroup* old = controller->SpawnGroup(*table, NodeConnection(0, 0, 1, 0));
  controller->SpawnConnection(*table, NodeConnection(1, 0, 2, 0, old));
  controller->SpawnConnection(*table, NodeConnection(2, 0, 3, 0, old));
  table->CleanDespawn(At(1, 0));
  PutChip(1, 0, 5);
  ElementsGroup* other = controller->SpawnGroup(*table, NodeConnection(0, 0, 0, 1));  // A starts a new group
  std::vector<NodeConnection> candidates;
  controller->CollectPotentialConnectionsToAdd(*table, *old, 1, candidates);
  for (const NodeConnection& c : candidates) EXPECT_NE(c.From(), Vector2Int(0, 0));
  candidates.clear();
  controller->CollectPotentialConnectionsToAdd(*table, *other, 1, candidates);
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), NodeConnection(0, 0, 1, 0, other));
}

TEST_F(ConnectionSpawningTest, RowsPushedInGetGroupsThatStaySound) {
  Limits(60, 50, 3, 3);
  table->MaxGroupsCount = [] { return DifficultyController::MaxGroupsCount(); };
  for (int row = 0; row < 5; ++row) {
    table->SpawnRows(1);
    Settle();
    ExpectSoundGroups();
    EXPECT_LE(manager().groups.size(), 3u);
    for (const auto& group : manager().groups) EXPECT_LE(group->Count(), 3);
  }
  EXPECT_FALSE(manager().groups.empty());
}

TEST_F(ConnectionSpawningTest, TheDesktopToolLinksTwoChipsByHand) {
  Layout({{0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 9}, {1, 2, 3, 0, 0, 0}});
  engine::LogCapture log;
  GridElement::RightClickDown.Invoke(At(0, 0));
  GridElement::RightClickDown.Invoke(At(5, 1));  // far apart: no adjacency rule
  EXPECT_TRUE(log.Contains("spawn group"));
  ASSERT_EQ(manager().groups.size(), 1u);
  EXPECT_EQ(controller->creatConnectionFrom, nullptr);
  // The first is grouped: the link joins its group.
  GridElement::RightClickDown.Invoke(At(0, 0));
  GridElement::RightClickDown.Invoke(At(1, 0));
  ASSERT_EQ(manager().groups.size(), 1u);
  EXPECT_EQ(manager().groups[0]->Count(), 2);
  // The second is grouped: the link joins the second's group.
  GridElement::RightClickDown.Invoke(At(2, 0));
  GridElement::RightClickDown.Invoke(At(1, 0));
  EXPECT_EQ(manager().groups[0]->Count(), 3);
  // Both grouped, or the same chip twice: nothing.
  GridElement::RightClickDown.Invoke(At(2, 0));
  GridElement::RightClickDown.Invoke(At(0, 0));
  GridElement::RightClickDown.Invoke(At(0, 1));
  GridElement::RightClickDown.Invoke(At(0, 1));
  EXPECT_EQ(manager().groups.size(), 1u);
  EXPECT_EQ(manager().groups[0]->Count(), 3);
  EXPECT_EQ(log.Count("spawn group"), 1u);
}

}  // namespace
}  // namespace game::testing
