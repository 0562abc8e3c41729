// The layered board of the remaster prototype: the three-dimensional container, the hierarchy of
// grids and its projection, the cell-to-world converter, and the sample board it builds.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "SpawningFixture.h"
#include "board/Chip.h"
#include "board/Unique.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"
#include "spawning/remaster/BasicPositionConverter.h"
#include "spawning/remaster/GridsHierarchy.h"
#include "spawning/remaster/Matrix3D.h"
#include "spawning/remaster/PlayController.h"

namespace game::testing {
namespace {

// The argument name an argument-null error carries, or "" when `call` throws none.
template <typename Call>
std::string NullArgument(Call call) {
  try {
    call();
  } catch (const engine::ArgumentNullError& e) {
    return e.ParamName();
  }
  return "";
}

TEST(Matrix3D, InsertGrowsOnlyTheAxesItNeedsAndKeepsEveryEntryWhereItWas) {
  Matrix3D<int> m;
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(0, 0, 0));
  m.Insert(1, 0, 0, 7);
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(2, 1, 1));
  m.Insert(0, 2, 3, 9);
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(2, 3, 4));
  EXPECT_EQ(m(1, 0, 0), 7);
  EXPECT_EQ(m[Vector3Int(0, 2, 3)], 9);
  EXPECT_EQ(m(0, 0, 0), 0);
  // Inside the array, Insert only stores.
  m.Insert(1, 2, 3, 5);
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(2, 3, 4));
  m.Extend(1, 0, 2);
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(3, 3, 6));
  EXPECT_EQ(m(1, 0, 0), 7);
  EXPECT_EQ(m(0, 2, 3), 9);
  EXPECT_EQ(m(1, 2, 3), 5);
  EXPECT_EQ(m(2, 2, 5), 0);

  // Outside the array: reading throws, a negative index cannot be inserted, nothing grows.
  EXPECT_THROW(m(3, 0, 0), std::out_of_range);
  EXPECT_THROW(m(0, -1, 0), std::out_of_range);
  EXPECT_THROW(m.Insert(-1, 0, 0, 1), std::out_of_range);
  EXPECT_THROW(m.Extend(0, -1, 0), std::invalid_argument);
  EXPECT_EQ(std::make_tuple(m.Width(), m.Height(), m.Depth()), std::make_tuple(3, 3, 6));
  EXPECT_THROW(m.Shrink(), engine::NotImplementedError);
}

TEST(Matrix3D, IteratesXOutermostAndCopiesItsSizeEmpty) {
  Matrix3D<int> m(2, 2, 2);
  m(1, 1, 1) = 4;
  std::vector<std::tuple<int, int, int>> order;
  m.Iterate([&order](int x, int y, int z) { order.emplace_back(x, y, z); });
  const std::vector<std::tuple<int, int, int>> expected = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                                           {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  EXPECT_EQ(order, expected);
  Matrix3D<int> copy = m.CreateEmptyCopy();
  EXPECT_EQ(std::make_tuple(copy.Width(), copy.Height(), copy.Depth()), std::make_tuple(2, 2, 2));
  EXPECT_EQ(copy(1, 1, 1), 0);
  Matrix3D<int> nothing(0, 0, 0);
  int calls = 0;
  nothing.Iterate([&calls](int, int, int) { ++calls; });
  EXPECT_EQ(calls, 0);

  // Around an existing array: none is refused by name, a short one as not filling its size.
  EXPECT_EQ(NullArgument([] { Matrix3D<int> none(static_cast<const Matrix3D<int>::Array*>(nullptr)); }), "arr");
  Matrix3D<int>::Array array{1, 2, 1, {3, 8}};
  Matrix3D<int> wrapped(&array);
  EXPECT_EQ(wrapped(0, 1, 0), 8);
  Matrix3D<int>::Array shortArray{2, 2, 1, {1}};
  EXPECT_THROW(Matrix3D<int> broken(&shortArray), std::invalid_argument);
}

TEST(BasicPositionConverter, CellsToTheWorldIgnoringTheLayerAndBack) {
  const BasicPositionConverter converter(1.5f);
  EXPECT_EQ(BasicPositionConverter::spacingCenterMultiplicator, 2.0f);
  struct Case {
    Vector3Int cell;
    engine::Vec3 world;
  };
  const Case cases[] = {{{0, 0, 0}, {0.0f, 0.0f, 0.0f}},
                        {{2, 3, 0}, {3.0f, 4.5f, 0.0f}},
                        {{2, 3, 2}, {3.0f, 4.5f, 0.0f}},
                        {{-1, 4, 1}, {-1.5f, 6.0f, 0.0f}}};
  for (const Case& c : cases) {
    EXPECT_EQ(converter.GridToWorldPosition(c.cell), c.world);
    EXPECT_EQ(converter.GridToWorldPosition(c.cell.x, c.cell.y, c.cell.z), c.world);
    EXPECT_EQ(converter.GridToWorldPosition(c.cell.x, c.cell.y), c.world);
    EXPECT_EQ(converter.WorldToGridPosition(c.world), Vector2Int(c.cell.x, c.cell.y));
  }
  // Near a cell's centre is that cell; nonsense positions are cell (0, 0).
  EXPECT_EQ(converter.WorldToGridPosition({3.7f, 4.0f, 9.0f}), Vector2Int(2, 3));
  EXPECT_EQ(converter.WorldToGridPosition({1e30f, 0.0f, 0.0f}), Vector2Int(0, 0));
  EXPECT_EQ(BasicPositionConverter(0.0f).WorldToGridPosition({3.0f, 3.0f, 0.0f}), Vector2Int(0, 0));
}

class GridsHierarchyTest : public SpawningFixture {
 protected:
  Chip* Loose(int number) { return controller->SpawnNumber(number); }
};

TEST_F(GridsHierarchyTest, RequiredPartsAreRefusedByName) {
  GridObjectBase root;
  EXPECT_EQ(NullArgument([] { GridsHierarchy none(nullptr); }), "root");
  GridsHierarchy hierarchy(&root);
  EXPECT_EQ(hierarchy.Root(), &root);
  EXPECT_EQ(NullArgument([&hierarchy] { hierarchy.AddChild(nullptr, 0, 0, 0); }), "gridObject");
  EXPECT_TRUE(hierarchy.Children().empty());
  GridsHierarchy::GroupChild child(&root, {0, 0, 0});
  EXPECT_EQ(NullArgument([&child] { GridsHierarchy::ProjectionResult r(&child, nullptr); }), "element");
  Chip* chip = Loose(2);
  EXPECT_EQ(NullArgument([chip] { GridsHierarchy::ProjectionResult r(nullptr, chip); }), "child");
}

TEST_F(GridsHierarchyTest, ChildrenProjectAtTheirPivotsAndAnElementOutsideTheRootIsNamed) {
  GridObjectBase root;
  root.Elements.Extend(4, 4, 2);
  GridsHierarchy hierarchy(&root);
  // A 2 x 1 x 1 child: two chips side by side.
  GridObjectBase pair;
  Chip* left = Loose(3);
  Chip* right = Loose(4);
  pair.Elements.Insert(0, 0, 0, left);
  pair.Elements.Insert(1, 0, 0, right);
  hierarchy.AddChild(&pair, 2, 3, 1);
  // A child with empty cells beyond the root: only its elements must fit.
  GridObjectBase sparse;
  Chip* lone = Loose(5);
  sparse.Elements.Insert(0, 0, 0, lone);
  sparse.Elements.Extend(6, 6, 6);
  hierarchy.AddChild(&sparse, 0, 0, 0);
  ASSERT_EQ(hierarchy.Children().size(), 2u);
  EXPECT_EQ(hierarchy.Children()[0].Pivot, Vector3Int(2, 3, 1));
  EXPECT_NO_THROW(hierarchy.ProjectAllChildrenOnRoot());

  Matrix3D<std::optional<GridsHierarchy::ProjectionResult>> projection =
      root.Elements.CreateEmptyCopy<std::optional<GridsHierarchy::ProjectionResult>>();
  GridsHierarchy::ProjectChild(hierarchy.Children()[0], projection);
  ASSERT_TRUE(projection(2, 3, 1).has_value());
  EXPECT_EQ(projection(2, 3, 1)->Element, left);
  EXPECT_EQ(projection(3, 3, 1)->Element, right);
  EXPECT_EQ(projection(3, 3, 1)->Child, &hierarchy.Children()[0]);
  int filled = 0;
  projection.Iterate([&](int x, int y, int z) { filled += projection(x, y, z).has_value() ? 1 : 0; });
  EXPECT_EQ(filled, 2);

  // One cell further right, the second chip falls off the root: the error names it.
  right->Object()->SetName("rightChip");
  hierarchy.AddChild(&pair, 3, 3, 1);
  try {
    hierarchy.ProjectAllChildrenOnRoot();
    ADD_FAILURE() << "a child outside the root was accepted";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "rightChip");
  }
  // A negative pivot lands outside as well.
  GridsHierarchy low(&root);
  low.AddChild(&pair, -1, 0, 0);
  EXPECT_THROW(low.ProjectAllChildrenOnRoot(), std::out_of_range);
}

using PlayControllerTest = SpawningFixture;

TEST_F(PlayControllerTest, BuildsTheSampleBoardFromItsPools) {
  EXPECT_EQ(NullArgument([] { PlayController none(nullptr); }), "chipsBank");
  EXPECT_EQ(NullArgument([] { RemasterGameplayController none(nullptr); }), "chipsBank");
  RemasterGameplayController remaster(&bank.Value());

  PlayController play(&bank.Value());
  const Matrix3D<GridElement*>& root = play.table().Root()->Elements;
  EXPECT_EQ(std::make_tuple(root.Width(), root.Height(), root.Depth()), std::make_tuple(6, 8, 3));
  // A cell background in every cell of layer 0, at its place, shown; nothing else in the root.
  std::set<GridElement*> nodes;
  root.Iterate([&](int x, int y, int z) {
    GridElement* e = root(x, y, z);
    if (z != 0) {
      EXPECT_EQ(e, nullptr) << x << "," << y << "," << z;
      return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsNode());
    EXPECT_TRUE(e->Object()->ActiveSelf());
    EXPECT_EQ(e->Object()->Position(), engine::Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
    nodes.insert(e);
  });
  EXPECT_EQ(nodes.size(), 48u);
  // 40 nodes were made ahead; the other 8 were made as they were fetched.
  EXPECT_EQ(play.NodePool().fetchedObjects.size(), 48u);
  EXPECT_TRUE(play.NodePool().availableObjects.empty());

  // The chips: even columns, rows 0 to 3, numbered by their row, each a child pinned at (x, y, 1).
  ASSERT_EQ(play.table().Children().size(), 12u);
  std::set<std::pair<int, int>> cells;
  for (const GridsHierarchy::GroupChild& child : play.table().Children()) {
    const Vector3Int pivot = child.Pivot;
    EXPECT_EQ(pivot.x % 2, 0);
    EXPECT_LE(pivot.y, 3);
    EXPECT_EQ(pivot.z, 1);
    const Matrix3D<GridElement*>& own = child.GridObject->Elements;
    EXPECT_EQ(std::make_tuple(own.Width(), own.Height(), own.Depth()), std::make_tuple(1, 1, 1));
    ASSERT_TRUE(own(0, 0, 0)->IsChip());
    EXPECT_EQ(own(0, 0, 0)->AsChip()->number, pivot.y);
    EXPECT_EQ(own(0, 0, 0)->Object()->Position(),
              engine::Vec3(static_cast<float>(pivot.x), static_cast<float>(pivot.y), 0.0f));
    cells.insert({pivot.x, pivot.y});
  }
  EXPECT_EQ(cells.size(), 12u);
  EXPECT_NO_THROW(play.table().ProjectAllChildrenOnRoot());

  // The pools: what is handed out is shown, what waits is hidden, and a push hides it again.
  EXPECT_EQ(play.ChipPool().fetchedObjects.size(), 12u);
  EXPECT_EQ(play.ChipPool().availableObjects.size(), 28u);
  for (const auto& entry : play.ChipPool().availableObjects) EXPECT_FALSE(entry.target->Object()->ActiveSelf());
  EXPECT_EQ(play.StarPool().availableObjects.size(), 8u);
  EXPECT_EQ(play.InfinityPool().availableObjects.size(), 8u);
  Star* star = play.StarPool().Fetch();
  EXPECT_TRUE(star->Object()->ActiveSelf());
  EXPECT_TRUE(play.StarPool().Push(star));
  EXPECT_FALSE(star->Object()->ActiveSelf());
  play.Tick(0.5f);
  EXPECT_EQ(play.table().Children().size(), 12u);
}

}  // namespace
}  // namespace game::testing
