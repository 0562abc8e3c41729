// New rows: the star and badge chances with their two comparisons, the number draw and its
// adjustment against the chip above, ids, and the pools every element comes from.
#include <set>

#include "SpawningFixture.h"
#include "board/ChipAttachment.h"
#include "board/Unique.h"
#include "platform/core/Log.h"
#include "support/TempFolder.h"
#include "platform/services/LocalAdNetwork.h"
#include "services/RemoteConfig.h"
#include "services/ServicesTestSupport.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game::testing {
namespace {

class SpawnRulesTest : public SpawningFixture {
 protected:
  // One new row on the board's own bottom, the elements then placed as the board would.
  Array2D<GridElement*> Row() { return controller->SpawnRows(*table, 1); }
  // Scripts one row: the star draw, the badge draw (skipped after a star), the column when one
  // of them hits, then one number per cell.
  void Script(std::vector<int> values) {
    controller->draws.insert(controller->draws.end(), values.begin(), values.end());
  }
  static ChipAttachment* BadgeOf(const GridElement* element) {
    auto* linker = element->Object()->GetComponent<ChipAttachmentLinker>();
    return linker != nullptr ? linker->LinkedAttachment() : nullptr;
  }
};

TEST_F(SpawnRulesTest, ThePoolsStartWithTheirCountsAllInactive) {
  ScriptedController fresh(&bank.Value(), table, nullptr, [](int) { return 1; });
  EXPECT_EQ(fresh.NodesPool().availableObjects.size(), 40u);
  EXPECT_EQ(fresh.NumbersPool().availableObjects.size(), 40u);
  EXPECT_EQ(fresh.StarsPool().availableObjects.size(), 8u);
  EXPECT_EQ(fresh.InfinityPool().availableObjects.size(), 8u);
  fresh.ForEachPooledElement([](GridElement* e, bool fetched) {
    EXPECT_FALSE(fetched);
    EXPECT_FALSE(e->ActiveSelf());
  });
  // The board's set-up took 48 nodes from the fixture's controller: 8 more were made on demand.
  EXPECT_EQ(controller->NodesPool().fetchedObjects.size(), 48u);
  EXPECT_TRUE(controller->NodesPool().availableObjects.empty());
}

TEST_F(SpawnRulesTest, ChipsAndStarsTakeTheCounterWhileInfinityBlocksAdvanceIt) {
  Table::GRID_ELEMENT_ID_COUNTER = 41;
  Chip* chip = controller->SpawnNumber(7);
  Star* star = controller->SpawnStar();
  EXPECT_EQ(chip->id, 41);
  EXPECT_EQ(star->id, 41);
  EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, 41);
  Infinity* block = controller->SpawnInfinityBlock();
  EXPECT_EQ(block->id, 42);
  EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, 42);
  EXPECT_EQ(chip->number, 7);
  EXPECT_TRUE(chip->ActiveSelf());
  EXPECT_EQ(chip->LocalScale(), engine::Vec3(1, 1, 1));
  EXPECT_EQ(chip->spriteRenderer->GetColor(), bank->EntryForNumber(7)->baseColor);
  EXPECT_EQ(star->GetSprite(), "star_1");
}

TEST_F(SpawnRulesTest, StarChanceClimbsByTenAndRestartsAtTenAfterAStar) {
  // Row 1: star draw 0 at chance 0 -> none (needs r < chance); badge draw 99 > 0 -> none.
  Script({0, 99, 1, 1, 1, 1, 1, 1});
  Row();
  EXPECT_EQ(controller->ChanceOfStar(), 10);
  EXPECT_EQ(controller->ChanceOfAttachment(), 40);
  // Row 2: star draw 10 at chance 10 -> still none; badge 41 > 40 -> none.
  Script({10, 41, 1, 1, 1, 1, 1, 1});
  Row();
  EXPECT_EQ(controller->ChanceOfStar(), 20);
  EXPECT_EQ(controller->ChanceOfAttachment(), 80);
  // Row 3: star draw 19 < 20 -> a star in column 4; no badge draw, but the badge chance grows
  // (to 120, held at 100: a sure badge either way).
  Script({19, 4, 1, 1, 1, 1, 1});
  auto row = Row();
  EXPECT_TRUE(row(4, 0)->IsStar());
  EXPECT_EQ(controller->ChanceOfStar(), 10);
  EXPECT_EQ(controller->ChanceOfAttachment(), 100);
  EXPECT_TRUE(controller->draws.empty());
  for (int x = 0; x < 6; ++x) EXPECT_EQ(BadgeOf(row(x, 0)), nullptr);
}

TEST_F(SpawnRulesTest, TheChancesGrowByTheRemoteValues) {
  testsupport::TempFolder folder;
  testsupport::Spit(folder.Path() / "remote_config.json",
                    R"({"chance_of_star_increase": 25, "chance_of_coin_increase": 7, "chance_of_coin": 0})");
  servicestest::FrameClock clock;
  engine::LocalRemoteConfigService service{folder.Path(), 0.0, clock.Timeline()};
  engine::LocalAdNetwork ads{{}, nullptr, clock.Timeline()};
  engine::ScopedCurrent<RemoteConfig> config{service, &ads};
  ASSERT_TRUE(servicestest::StepUntil(
      clock, [] { RemoteConfig::Update(); }, [&ads] { return ads.ExtraData().count("keywords") > 0; }));
  Script({99, 99, 1, 1, 1, 1, 1, 1});
  Row();
  EXPECT_EQ(controller->ChanceOfStar(), 25);
  EXPECT_EQ(controller->ChanceOfAttachment(), 7);
  // "chance_of_coin" 0: a badge row's first draw never makes a coin.
  controller->badgeDraws = {0, 3};
  Script({99, 0, 5, 1, 1, 1, 1, 1, 1});
  auto row = Row();
  ASSERT_NE(BadgeOf(row(5, 0)), nullptr);
  EXPECT_EQ(BadgeOf(row(5, 0))->AttachmentType(), ChipAttachmentType::WheelSpin);
}

TEST_F(SpawnRulesTest, HostileRemoteIncreasesHoldTheChancesBetweenZeroAndOneHundred) {
  // Row after row with the largest and the smallest increase a remote value can give: the
  // chances stay percentages instead of wrapping round (which the sanitizer build aborts on).
  for (const int increase : {2147483647, -2147483647 - 1}) {
    testsupport::TempFolder folder;
    testsupport::Spit(folder.Path() / "remote_config.json",
                      "{\"chance_of_star_increase\": " + std::to_string(increase) +
                          ", \"chance_of_coin_increase\": " + std::to_string(increase) + "}");
    servicestest::FrameClock clock;
    engine::LocalRemoteConfigService service{folder.Path(), 0.0, clock.Timeline()};
    engine::LocalAdNetwork ads{{}, nullptr, clock.Timeline()};
    engine::ScopedCurrent<RemoteConfig> config{service, &ads};
    ASSERT_TRUE(servicestest::StepUntil(
        clock, [] { RemoteConfig::Update(); }, [&ads] { return ads.ExtraData().count("keywords") > 0; }));
    for (int row = 0; row < 6; ++row) {
      Row();  // the seeded draws: stars and badges come as the chances say
      EXPECT_GE(controller->ChanceOfStar(), 0) << increase << ", row " << row;
      EXPECT_LE(controller->ChanceOfStar(), 100) << increase << ", row " << row;
      EXPECT_GE(controller->ChanceOfAttachment(), 0) << increase << ", row " << row;
      EXPECT_LE(controller->ChanceOfAttachment(), 100) << increase << ", row " << row;
    }
    if (increase < 0) {
      EXPECT_EQ(controller->ChanceOfStar(), 0);
    }
  }
}

TEST_F(SpawnRulesTest, ABadgeComesAtEqualChanceEvenAtZero) {
  controller->badgeDraws = {0};  // a coin
  Script({50, 0, 2, 1, 1, 1, 1, 1, 1});
  auto row = Row();
  ASSERT_NE(BadgeOf(row(2, 0)), nullptr);
  EXPECT_EQ(BadgeOf(row(2, 0))->AttachmentType(), ChipAttachmentType::Coin);
  EXPECT_EQ(controller->ChanceOfAttachment(), 0);
}

TEST_F(SpawnRulesTest, TheBadgeKindComesFromItsOwnTwoDraws) {
  struct Case {
    std::deque<int> badgeDraws;
    std::optional<ChipAttachmentType> expected;
  };
  const Case cases[] = {
      {{89}, ChipAttachmentType::Coin},          // below "chance_of_coin" 90
      {{90, 4}, ChipAttachmentType::WheelSpin},  // then 4 or less
      {{95, 5}, std::nullopt},                   // neither
  };
  for (const Case& c : cases) {
    controller->badgeDraws = c.badgeDraws;
    Script({99, 0, 0, 2, 2, 2, 2, 2, 2});
    auto row = Row();
    ChipAttachment* badge = BadgeOf(row(0, 0));
    if (c.expected) {
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->AttachmentType(), *c.expected);
    } else {
      EXPECT_EQ(badge, nullptr);
    }
    EXPECT_TRUE(controller->badgeDraws.empty());
    for (int x = 0; x < 6; ++x) controller->ReturnToPool(*table, row(x, 0));
  }
}

TEST_F(SpawnRulesTest, ANewChipIsNeverEqualToTheChipAboveIt) {
  // The old bottom row (already pushed up to row 1): 3 over column 0, 1 over column 1.
  PutChip(0, 1, 3);
  PutChip(1, 1, 1);
  PutChip(2, 1, 4);
  table->currentTableData->averageNumber = 5;
  Script({99, 99, 3, 1, 2, 4, 4, 4});
  auto row = Row();
  EXPECT_EQ(row(0, 0)->AsChip()->number, 2);  // 3 under a 3
  EXPECT_EQ(row(1, 0)->AsChip()->number, 2);  // 1 under a 1 becomes 2, never 0
  EXPECT_EQ(row(2, 0)->AsChip()->number, 2);  // no match: as drawn
  EXPECT_EQ(row(3, 0)->AsChip()->number, 4);
}

TEST_F(SpawnRulesTest, StackedNewRowsCompareWithTheNewRowAbove) {
  engine::LogCapture log;
  table->currentTableData->averageNumber = 5;
  // Top new row first (y = 1), then y = 0: column 0 draws 4 under the new 4.
  Script({99, 99, 4, 1, 1, 1, 1, 1});
  Script({99, 99, 4, 2, 2, 2, 2, 2});
  auto rows = controller->SpawnRows(*table, 2);
  EXPECT_EQ(rows(0, 1)->AsChip()->number, 4);
  EXPECT_EQ(rows(0, 0)->AsChip()->number, 3);
  EXPECT_EQ(log.Count("ABOVE MATCH"), 1u);
}

TEST_F(SpawnRulesTest, NumbersComeFromMinimumUpToButNotIncludingTheAverage) {
  table->currentTableData->averageNumber = 5;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    auto row = Row();
    for (int x = 0; x < 6; ++x) {
      if (row(x, 0)->IsChip()) seen.insert(row(x, 0)->AsChip()->number);
      controller->ReturnToPool(*table, row(x, 0));
    }
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(SpawnRulesTest, ThreeOpeningRowsGetEighteenConsecutiveIdsOnePerCell) {
  Table::GRID_ELEMENT_ID_COUNTER = 100;
  table->SpawnRows(3);
  std::set<int> ids;
  for (int y = 0; y < 3; ++y) {
    int specials = 0;
    for (int x = 0; x < 6; ++x) {
      GridElement* e = At(x, y);
      ASSERT_NE(e, nullptr);
      ids.insert(e->id);
      if (e->IsStar() || BadgeOf(e) != nullptr) ++specials;
    }
    EXPECT_LE(specials, 1) << "row " << y;
  }
  EXPECT_EQ(ids.size(), 18u);
  EXPECT_EQ(*ids.begin(), 101);
  EXPECT_EQ(*ids.rbegin(), 118);
  SettleAndCheck();
}

TEST_F(SpawnRulesTest, WithNumbersOffEveryOtherCellStaysEmptyWithAnError) {
  engine::LogCapture log;
  controller->SetNumbersEnabled(false);
  Script({99, 99});
  auto row = Row();
  for (int x = 0; x < 6; ++x) EXPECT_EQ(row(x, 0), nullptr);
  EXPECT_EQ(log.Count("Nothing to spawn. Check settings."), 6u);
}

TEST_F(SpawnRulesTest, TheSameSeedGivesTheSameRows) {
  auto numbers = [](BaseGameplayController& c, Table& t) {
    std::vector<int> out;
    for (int i = 0; i < 30; ++i) {
      auto row = c.SpawnRows(t, 1);
      for (int x = 0; x < 6; ++x) {
        out.push_back(row(x, 0)->IsChip() ? row(x, 0)->AsChip()->number : -1);
        c.ReturnToPool(t, row(x, 0));
      }
    }
    return out;
  };
  table->currentTableData->averageNumber = 9;
  auto run = [&] {
    engine::ScopedCurrent<engine::RandomFactory> seeded(77);
    ScriptedController fresh(&bank.Value(), table, nullptr, [](int) { return 1; });
    return numbers(fresh, *table);
  };
  const auto first = run();
  EXPECT_EQ(run(), first);
  EXPECT_NE(first, numbers(*controller, *table));
}

TEST_F(SpawnRulesTest, ReturnedChipsComeBackPlainAndUnknownElementsAreDestroyed) {
  Chip* chip = controller->SpawnNumber(4);
  chip->SetSortingOrder("Highlight", 40);
  chip->MoveToLayerRecursively("Highlight");
  controller->ReturnToPool(*table, chip);
  EXPECT_FALSE(chip->ActiveSelf());
  EXPECT_EQ(chip->spriteRenderer->SortingLayerName(), "Default");
  EXPECT_EQ(chip->spriteRenderer->SortingOrder(), 3);
  EXPECT_EQ(chip->Object()->Layer(), "Default");
  EXPECT_FALSE(controller->IsFetched(chip));

  engine::LogCapture log;
  engine::SceneObject* object = runtime.GetScene().CreateObject("Pumpkin");
  Pumpkin* pumpkin = object->AddComponent<Pumpkin>();
  controller->ReturnToPool(*table, pumpkin);
  EXPECT_TRUE(log.Contains("Unable to return grid element Pumpkin to pool. Destroying just in case"));
  EXPECT_TRUE(object->IsDestroyed());
}

}  // namespace
}  // namespace game::testing
