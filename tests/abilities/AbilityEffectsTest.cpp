// What each ability does to the board and to the turn timer, and when.
#include <gtest/gtest.h>

#include <cmath>

#include "AbilitiesFixture.h"
#include "abilities/VFXScissors.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "persistence/Profile.h"
#include "platform/scene/SceneObject.h"
#include "ui/game/GameplayAbilityPanel.h"
#include "ui/game/StarButton.h"

namespace game::abilitiestest {
namespace {

using Kind = GameplayAbilityButtons::Kind;

class AbilityEffectsTest : public AbilitiesFixture {
 protected:
  using AbilitiesFixture::AbilitiesFixture;

  // Every cell of the board filled, no two neighbours equal (so nothing merges afterwards).
  void FillBoard() {
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) PutChip(x, y, 1 + (x + 2 * y) % 13);
    }
  }
  std::vector<int> RowCounts() const {
    std::vector<int> counts(table->Height, 0);
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) counts[y] += At(x, y) != nullptr ? 1 : 0;
    }
    return counts;
  }
  void ExpectRowsCleared(int first, int last) {
    const std::vector<int> counts = RowCounts();
    for (int y = 0; y < table->Height; ++y) {
      EXPECT_EQ(counts[y], (y >= first && y <= last) ? 0 : table->Width) << "row " << y;
    }
  }
};

// --- bonus time -------------------------------------------------------------------------------

TEST_F(AbilityEffectsTest, BonusTimeHoldsTheTurnTimerForItsLength) {
  {
    engine::LogCapture log;
    abilities->BonusTime().Activate(15.0f);
    EXPECT_TRUE(log.Contains("Trying to activate unprepared bonus timer ability"));
    EXPECT_FALSE(abilities->BonusTime().IsTicking());
  }
  EXPECT_EQ(abilities->BonusTime().CurrentTime01(), 0.0f);

  abilities->BonusTime().Prepare();
  const float before = TurnTimeSpent();
  RunSeconds(2.0f);  // prepared, not yet counting: the timer is already held
  EXPECT_FLOAT_EQ(TurnTimeSpent(), before);
  abilities->BonusTime().Activate(15.0f);
  RunSeconds(7.5f);
  EXPECT_NEAR(abilities->BonusTime().CurrentTime01(), 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(TurnTimeSpent(), before);
  RunSeconds(7.6f);
  EXPECT_EQ(abilities->BonusTime().CurrentTime01(), 0.0f);
  EXPECT_FALSE(abilities->BonusTime().IsPrepared());
  RunSeconds(1.0f);  // 0.1 s past the countdown's end above, and 1 s more
  EXPECT_NEAR(TurnTimeSpent(), before + 1.1f, 0.05f);
}

TEST_F(AbilityEffectsTest, EndingTheGameDuringBonusTimeReleasesTheTimer) {
  abilities->BonusTime().Prepare();
  abilities->BonusTime().Activate(15.0f);
  RunSeconds(3.0f);
  abilities->BonusTime().Deactivate();  // the game's end
  EXPECT_EQ(turns.BlockerCount(), 0u);
  abilities->BonusTime().Deactivate();  // also when nothing runs
  EXPECT_EQ(turns.BlockerCount(), 0u);
}

TEST_F(AbilityEffectsTest, BonusTimeFromItsButtonStopsTheTimerForTheFlightAndTheCountdown) {
  Profile::SetBonusTimeLocked(false);
  Profile::SetBonusTimeFreeUses(1);
  const float before = TurnTimeSpent();
  TapButton(Kind::BonusTime);
  RunSeconds(2.0f);
  EXPECT_FALSE(abilities->BonusTime().IsTicking());  // still flying
  RunSeconds(0.2f);
  EXPECT_TRUE(abilities->BonusTime().IsTicking());
  EXPECT_EQ(CountLogged("use_bonus_time"), 1);
  RunSeconds(14.7f);
  EXPECT_NEAR(TurnTimeSpent(), before, 0.02f);
  RunSeconds(1.3f);
  EXPECT_GT(TurnTimeSpent(), before + 0.5f);
}

// --- scissors ---------------------------------------------------------------------------------

TEST_F(AbilityEffectsTest, ScissorsCutEveryConnectionWithinTheEffectsLength) {
  Layout({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  MakeGroup({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  MakeGroup({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
  bool completed = false;
  abilities->Scissors().Activate([&completed] { completed = true; });
  EXPECT_EQ(abilities->Scissors().Effects().size(), 6u);
  EXPECT_EQ(turns.BlockerCount(), 1u);
  // No connection is cut before the first effect reaches its cut.
  RunSeconds(1.1f);
  EXPECT_EQ(table->GroupManager().groups.size(), 2u);
  EXPECT_FALSE(completed);
  RunSeconds(0.42f);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(table->GroupManager().groups.empty());
  EXPECT_EQ(turns.BlockerCount(), 0u);
  // The effects finish their animation and stay, shrunk to nothing.
  RunSeconds(2.0f);
  for (VFXScissors* effect : abilities->Scissors().Effects()) {
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->Object()->LocalScale().x, 0.0f);
  }
  // A later use plays them again instead of making more.
  MakeGroup({{4, 0}, {5, 0}});
  abilities->Scissors().Activate(nullptr);
  EXPECT_EQ(abilities->Scissors().Effects().size(), 6u);
  RunSeconds(1.6f);
  ExpectBoardSound();
}

TEST_F(AbilityEffectsTest, AScissorsEffectCutsAtItsMidpoint) {
  VFXScissors* effect = VFXScissors::Create();
  int cuts = 0;
  effect->Play([&cuts] { ++cuts; });
  RunSeconds(1.15f);
  EXPECT_EQ(cuts, 0);
  EXPECT_NEAR(effect->Object()->LocalScale().x, 1.0f, 1e-4f);
  RunSeconds(0.1f);
  EXPECT_EQ(cuts, 1);
  RunSeconds(0.9f);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(effect->Object()->LocalScale().x, 0.0f);
}

TEST_F(AbilityEffectsTest, ScissorsWithoutConnectionsCompleteAtOnce) {
  bool completed = false;
  abilities->Scissors().Activate([&completed] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(turns.BlockerCount(), 0u);
}

// --- bomb -------------------------------------------------------------------------------------

TEST_F(AbilityEffectsTest, TheBombsBand) {
  struct Case {
    int pivot, spread, height, first, last;
  };
  const Case cases[] = {
      {0, 1, 8, 0, 2},                    // the bottom row keeps the full height
      {4, 1, 10, 3, 5}, {0, 2, 8, 0, 4},  // the continue offer's bomb for coins
      {9, 1, 10, 7, 9},                   // so does the top row
      {7, 2, 8, 3, 7},  {1, 3, 4, 0, 3},  // wider than the board
  };
  for (const Case& c : cases) {
    const Bomb::Band band = Bomb::BandAround(c.pivot, c.spread, c.height);
    EXPECT_EQ(band.first, c.first) << c.pivot << " / " << c.spread << " / " << c.height;
    EXPECT_EQ(band.last, c.last) << c.pivot << " / " << c.spread << " / " << c.height;
  }
}

TEST_F(AbilityEffectsTest, TheBombNeedsATableAndNamesIt) {
  try {
    Bomb bomb(nullptr, targetMode, &turns);
    FAIL() << "no error";
  } catch (const engine::ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "table");
  }
}

TEST_F(AbilityEffectsTest, TheBombsTargetSelectionRejectsEmptyRowsAndTheOutside) {
  Layout({{0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {1, 2, 3, 4, 5, 6},
          {7, 8, 9, 10, 11, 12},
          {2, 3, 4, 5, 6, 7}});
  Profile::SetBombLocked(false);
  Profile::SetBombFreeUses(1);
  buttons->Button(Kind::Bomb)->SetLocked(false);
  TapButton(Kind::Bomb);
  ASSERT_TRUE(abilities->Bomb().IsWaitingForTarget());
  EXPECT_TRUE(targetMode->inputEnabled);
  EXPECT_FALSE(table->inputEnabled);
  EXPECT_EQ(At(0, 0)->Object()->Layer(), "Highlight");
  const float before = TurnTimeSpent();

  TapCell(2, 5);            // an empty row
  TapWorld({2.0f, -0.9f});  // below the board, where the ability buttons are
  TapWorld({2.0f, 20.0f});  // far above it
  RunSeconds(1.0f);
  EXPECT_TRUE(abilities->Bomb().IsWaitingForTarget());
  EXPECT_TRUE(targetMode->inputEnabled);
  EXPECT_EQ(ChipCount(), 18);
  EXPECT_EQ(Profile::BombFreeUses(), 0);     // the button did not sell another one meanwhile
  EXPECT_FLOAT_EQ(TurnTimeSpent(), before);  // held while the player picks

  TapCell(4, 2);  // the top row with chips: rows 1 to 3
  EXPECT_FALSE(abilities->Bomb().IsWaitingForTarget());
  EXPECT_FALSE(targetMode->inputEnabled);
  EXPECT_EQ(At(0, 0)->Object()->Layer(), "Default");
  RunSeconds(0.65f);
  EXPECT_EQ(ChipCount(), 18);  // still shaking
  EXPECT_FALSE(table->inputEnabled);
  RunSeconds(0.1f);
  EXPECT_EQ(ChipCount(), 6);  // rows 1 and 2 burst; only row 0 is left
  EXPECT_EQ(turns.BlockerCount(), 0u);
  EXPECT_EQ(CountLogged("use_bomb"), 0);
  RunSeconds(0.2f);
  EXPECT_EQ(CountLogged("use_bomb"), 1);
  ExpectBoardSound();
  EXPECT_TRUE(table->inputEnabled);
  EXPECT_EQ(RowCounts()[0], 6);
}

TEST_F(AbilityEffectsTest, TheContinueOffersBombClearsTheBottomRowsAtOnce) {
  FillBoard();
  bool completed = false;
  abilities->Bomb().Activate(0, 2, [&completed] { completed = true; });
  EXPECT_EQ(turns.BlockerCount(), 0u);
  EXPECT_FALSE(targetMode->inputEnabled);
  RunSeconds(0.75f);
  ExpectRowsCleared(0, 4);
  EXPECT_FALSE(completed);
  RunSeconds(0.2f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(turns.BlockerCount(), 0u);
  EXPECT_TRUE(testing::BoardInvariantsHold(*table, pools.get()));
}

TEST_F(AbilityEffectsTest, ABombOnTheTopRowClearsThreeRows) {
  FillBoard();
  abilities->Bomb().Activate(7, 1, nullptr);
  RunSeconds(1.0f);
  ExpectRowsCleared(5, 7);
  EXPECT_TRUE(testing::BoardInvariantsHold(*table, pools.get()));
}

// --- cross explosion --------------------------------------------------------------------------

class CrossExplosionTest : public AbilityEffectsTest {
 protected:
  CrossExplosionTest() : AbilityEffectsTest(7, 10) {
    FillBoard();
    table->currentTableData->availableStars = 1;
    buttons->SetStarsNumber(1);
  }
};

TEST_F(CrossExplosionTest, TheExplosionSpreadsOneCellEvery015Seconds) {
  TapStar();
  ASSERT_TRUE(abilities->CrossExplode().IsWaitingForTarget());
  const float before = TurnTimeSpent();
  TapWorld({2.0f, -0.9f});  // outside the board: ignored
  RunSeconds(0.5f);
  EXPECT_TRUE(abilities->CrossExplode().IsWaitingForTarget());
  EXPECT_GT(TurnTimeSpent(), before + 0.4f);  // the turn timer keeps running
  EXPECT_EQ(CountLogged("use_star_cross_explosion_ability"), 0);

  GridElement* centre = At(2, 3);
  GridElement* near[] = {At(1, 3), At(3, 3), At(2, 2), At(2, 4)};
  GridElement* far = At(2, 9);
  context.Frames().GetInput().QueueTap(camera->WorldToScreen(table->GridToWorldPosition(2, 3)));
  Frames(1);  // the press: the tap is accepted
  EXPECT_FALSE(abilities->CrossExplode().IsWaitingForTarget());
  EXPECT_EQ(CountLogged("use_star_cross_explosion_ability"), 1);
  EXPECT_FALSE(table->inputEnabled);
  Frames(1);  // the tapped cell goes at once
  EXPECT_EQ(At(2, 3), nullptr);
  EXPECT_FALSE(centre->ActiveSelf());
  EXPECT_EQ(At(1, 3), near[0]);

  RunSeconds(0.15f);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(near[i]->ActiveSelf()) << i;
  EXPECT_NE(At(5, 3), nullptr);  // three cells away: at 0.45 s
  EXPECT_TRUE(far->ActiveSelf());
  RunSeconds(0.8f);  // six cells up: at 0.9 s
  EXPECT_FALSE(far->ActiveSelf());

  // The board is locked until the explosion ends, 10 x 0.1 + 0.5 s after the tap.
  EXPECT_FALSE(table->inputEnabled);
  RunSeconds(0.45f);  // 1.43 s since the tap
  EXPECT_EQ(resolves, 0);
  EXPECT_FALSE(table->inputEnabled);
  RunSeconds(0.1f);
  EXPECT_EQ(resolves, 1);
  EXPECT_TRUE(table->inputEnabled);
  EXPECT_EQ(table->currentTableData->availableStars, 0);
  EXPECT_FALSE(buttons->GetButtonStar()->IsInteractable());
  ExpectBoardSound();
  EXPECT_EQ(ChipCount(), 7 * 10 - 7 - 9);
}

TEST_F(CrossExplosionTest, ATapOnAnEmptyCellIsAccepted) {
  table->CleanDespawn(At(3, 4));
  bool completed = false;
  abilities->CrossExplode().Activate([&completed] { completed = true; });
  TapCell(3, 4);
  EXPECT_FALSE(abilities->CrossExplode().IsWaitingForTarget());
  RunSeconds(1.6f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(ChipCount(), 7 * 10 - 1 - 6 - 9);
}

TEST_F(CrossExplosionTest, WithoutStarsTheButtonCannotBeTapped) {
  table->currentTableData->availableStars = 0;
  buttons->SetStarsNumber(0);
  TapStar();
  EXPECT_FALSE(abilities->CrossExplode().IsWaitingForTarget());
  EXPECT_FALSE(targetMode->inputEnabled);
}

}  // namespace
}  // namespace game::abilitiestest

namespace game::abilitiestest {
namespace {

TEST_F(CrossExplosionTest, ABombPickedDuringTheExplosionKeepsTheBoardLocked) {
  abilities->CrossExplode().Activate(nullptr);
  TapCell(0, 0);
  RunSeconds(0.6f);  // the overlay has gone, the explosion goes on
  abilities->Bomb().Activate(1, nullptr);
  ASSERT_TRUE(abilities->Bomb().IsWaitingForTarget());
  RunSeconds(1.0f);  // the explosion ends while the bomb waits
  EXPECT_FALSE(table->inputEnabled);
  EXPECT_TRUE(targetMode->inputEnabled);
  TapCell(4, 5);
  RunSeconds(1.0f);
  EXPECT_TRUE(table->inputEnabled);
  ExpectBoardSound();
}

}  // namespace
}  // namespace game::abilitiestest
