// Buying a use of an ability from its button: free uses first, then coins; refused when locked,
// unaffordable or already in use, and nothing is taken then.
#include <gtest/gtest.h>

#include "AbilitiesFixture.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "services/RemoteConfig.h"
#include "ui/game/GameplayAbilityPanel.h"

namespace game::abilitiestest {
namespace {

using Kind = GameplayAbilityButtons::Kind;

// Buys abilities by tapping their buttons and checks what was spent, whether the ability started
// and whether the turn timer was released. A table of cases gives each ability's kind and default
// price; parameterised tests run once per case, others loop over the table or follow one ability.
// A test usually prepares the board, unlocks the ability, sets the coins and only then taps, since
// the tap decides between free use, coins and refusal. Helpers hide the differences between the
// abilities behind a Kind. A started bomb also needs a tap on a cell, or it keeps waiting.
struct AbilityCase {
  const char* name;
  Kind kind;
  int price;  // the remote default
};

const AbilityCase kCases[] = {
    {"bonus time", Kind::BonusTime, 30},
    {"scissors", Kind::Scissors, 40},
    {"bomb", Kind::Bomb, 80},
};

class PurchaseTest : public AbilitiesFixture {
 protected:
  // A board the three abilities can act on: two rows of chips, one group.
  void PrepareBoard() {
    // Rows are listed top first, so the second list is row 0. All twelve numbers differ, so no
    // equal neighbours can merge and change the chip count.
    Layout({{5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 11, 12}});
    // Scissors are refused on a board without a group; this one joins the chips 1 and 2 of the
    // bottom row.
    MakeGroup({{0, 0}, {1, 0}});
  }
  void Unlock(Kind kind, int freeUses) {
    switch (kind) {
      case Kind::BonusTime:
        Profile::SetBonusTimeLocked(false);
        Profile::SetBonusTimeFreeUses(freeUses);
        break;
      case Kind::Scissors:
        Profile::SetScissorsLocked(false);
        Profile::SetScissorsFreeUses(freeUses);
        break;
      case Kind::Bomb:
        Profile::SetBombLocked(false);
        Profile::SetBombFreeUses(freeUses);
        break;
    }
    // The button keeps its own locked look, which is cleared here besides the profile's flag. The
    // free uses need no such step, as the badge follows the profile.
    buttons->Button(kind)->SetLocked(false);
  }
  int FreeUses(Kind kind) const {
    switch (kind) {
      case Kind::BonusTime:
        return Profile::BonusTimeFreeUses();
      case Kind::Scissors:
        return Profile::ScissorsFreeUses();
      case Kind::Bomb:
        return Profile::BombFreeUses();
    }
    // No test expects -1, so a kind the switch does not handle fails the check instead of passing
    // for zero uses.
    return -1;
  }
  // Each ability shows its start differently, and the chosen sign is already true right after the
  // tap: bonus time is prepared before its countdown begins, and the bomb waits for a target
  // before anything bursts.
  bool Started(Kind kind) {
    switch (kind) {
      case Kind::BonusTime:
        return abilities->BonusTime().IsPrepared();
      case Kind::Scissors:
        return abilities->Scissors().IsActive();
      case Kind::Bomb:
        return abilities->Bomb().IsWaitingForTarget();
    }
    return false;
  }
};

class EachAbilityPurchase : public PurchaseTest, public ::testing::WithParamInterface<AbilityCase> {};

TEST_P(EachAbilityPurchase, AFreeUseIsSpentBeforeCoins) {
  const AbilityCase& c = GetParam();
  PrepareBoard();
  Unlock(c.kind, 2);
  Coins::SetValue(1000);
  TapButton(c.kind);
  EXPECT_TRUE(Started(c.kind));
  EXPECT_EQ(FreeUses(c.kind), 1);
  EXPECT_EQ(Coins::Value(), 1000);
  EXPECT_TRUE(buttons->Button(c.kind)->FreeUsesShown());
  EXPECT_EQ(buttons->Button(c.kind)->FreeUsesText(), "1");
  if (c.kind == Kind::Bomb) TapCell(0, 0);
  // Long enough for the slowest ability: bonus time takes about 2.2 s to reach the timer and then
  // 15 s to count down, 17.2 s in all.
  RunSeconds(18.0f);
  ExpectBoardSound();
  EXPECT_FALSE(Started(c.kind));
  EXPECT_EQ(turns.BlockerCount(), 0u);
}

TEST_P(EachAbilityPurchase, WithoutFreeUsesTheWholePriceIsTaken) {
  const AbilityCase& c = GetParam();
  PrepareBoard();
  Unlock(c.kind, 0);
  EXPECT_TRUE(buttons->Button(c.kind)->PriceShown());
  EXPECT_FALSE(buttons->Button(c.kind)->FreeUsesShown());
  EXPECT_EQ(buttons->Button(c.kind)->PriceText(), std::to_string(c.price));
  // Exactly the price, so ending at 0 shows both that an equal balance is enough and that the full
  // amount is taken.
  Coins::SetValue(c.price);
  TapButton(c.kind);
  EXPECT_TRUE(Started(c.kind));
  EXPECT_EQ(Coins::Value(), 0);
  EXPECT_EQ(FreeUses(c.kind), 0);
  if (c.kind == Kind::Bomb) TapCell(0, 0);
  RunSeconds(18.0f);
  ExpectBoardSound();
  EXPECT_EQ(turns.BlockerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Abilities, EachAbilityPurchase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AbilityCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest does not accept spaces in a parameter name, so "bonus
                           // time" becomes "bonustime".
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(PurchaseTest, OneCoinShortBuysNothing) {
  PrepareBoard();
  for (const AbilityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Unlock(c.kind, 0);
    // 29, 39 and 79 coins. A refusal changes nothing on the board, so the three cases can share
    // it.
    Coins::SetValue(c.price - 1);
    const int before = ChipCount();
    TapButton(c.kind);
    RunSeconds(1.0f);
    EXPECT_FALSE(Started(c.kind));
    EXPECT_EQ(Coins::Value(), c.price - 1);
    EXPECT_EQ(ChipCount(), before);
    EXPECT_EQ(table->GroupManager().groups.size(), 1u);
    EXPECT_FALSE(targetMode->inputEnabled);
    EXPECT_EQ(turns.BlockerCount(), 0u);
  }
  ExpectBoardSound();
}

TEST_F(PurchaseTest, ALockedAbilityOnlyShowsTheMessage) {
  PrepareBoard();
  // Coins, free uses and a group are all there, so the lock alone can be the reason for a refusal.
  Coins::SetValue(1000);
  Profile::SetBonusTimeFreeUses(2);
  Profile::SetScissorsFreeUses(2);
  Profile::SetBombFreeUses(2);
  for (const AbilityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(buttons->Button(c.kind)->LockedShown());
    TapButton(c.kind);
    RunSeconds(0.5f);
    EXPECT_FALSE(Started(c.kind));
    EXPECT_EQ(FreeUses(c.kind), 2);
  }
  EXPECT_EQ(Coins::Value(), 1000);
  ASSERT_EQ(messages.size(), 3u);
  for (const std::string& m : messages) EXPECT_EQ(m, "Unlocks after next <b>Play</b> / 1.500000");
}

TEST_F(PurchaseTest, ASecondTapWhileTheBombIsInUseIsIgnored) {
  PrepareBoard();
  Unlock(Kind::Bomb, 1);
  Coins::SetValue(0);
  TapButton(Kind::Bomb);
  EXPECT_EQ(Profile::BombFreeUses(), 0);
  EXPECT_TRUE(buttons->Button(Kind::Bomb)->PriceShown());
  Unlock(Kind::Bomb, 1);  // a second use would be affordable, but the first one is not over
  TapButton(Kind::Bomb);
  EXPECT_EQ(Profile::BombFreeUses(), 1);
  EXPECT_FALSE(buttons->canActivateBomb);

  // The capture has to exist before the target is picked, because the message is logged when the
  // bomb finishes, within the second that follows.
  engine::LogCapture log;
  TapCell(3, 1);
  RunSeconds(1.0f);
  EXPECT_TRUE(buttons->canActivateBomb);
  EXPECT_TRUE(log.Contains("can activate bomb again"));
  ExpectBoardSound();
}

TEST_F(PurchaseTest, BonusTimeIsNotSoldAgainWhileItRuns) {
  Unlock(Kind::BonusTime, 0);
  Coins::SetValue(100);
  TapButton(Kind::BonusTime);
  EXPECT_EQ(Coins::Value(), 70);
  EXPECT_FALSE(buttons->canActivateBonusTime);
  RunSeconds(2.2f);  // the time-stop effect has reached the timer
  EXPECT_TRUE(buttons->canActivateBonusTime);
  EXPECT_EQ(hourglassBursts, 1);
  EXPECT_TRUE(abilities->BonusTime().IsTicking());

  TapButton(Kind::BonusTime);
  // canActivateBonusTime is true again by now, so the refusal must come from the countdown still
  // running. The single blocker shows that the tap did not hold the timer twice.
  EXPECT_EQ(Coins::Value(), 70);
  EXPECT_EQ(turns.BlockerCount(), 1u);

  RunSeconds(15.0f);
  EXPECT_FALSE(abilities->BonusTime().IsPrepared());
  EXPECT_EQ(turns.BlockerCount(), 0u);
  TapButton(Kind::BonusTime);
  // The countdown is over, so the price is taken again: 70 - 30 = 40.
  EXPECT_EQ(Coins::Value(), 40);
  EXPECT_EQ(turns.BlockerCount(), 1u);
}

TEST_F(PurchaseTest, ScissorsNeedAGroupAndHighlightFromTwo) {
  Layout({{5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 11, 12}});
  Unlock(Kind::Scissors, 0);
  Coins::SetValue(100);
  TapButton(Kind::Scissors);
  RunSeconds(0.5f);
  EXPECT_FALSE(abilities->Scissors().IsActive());
  EXPECT_EQ(Coins::Value(), 100);
  EXPECT_EQ(CountLogged("use_scissors"), 0);
  EXPECT_TRUE(abilities->Scissors().Effects().empty());

  MakeGroup({{0, 0}, {1, 0}});
  // One group is enough to use the scissors but not to highlight them; the second group, in row 1,
  // turns the highlight on.
  EXPECT_FALSE(buttons->Button(Kind::Scissors)->HighlightShown());
  MakeGroup({{3, 1}, {4, 1}});
  EXPECT_TRUE(buttons->Button(Kind::Scissors)->HighlightShown());
  TapButton(Kind::Scissors);
  EXPECT_EQ(Coins::Value(), 60);
  // The cuts are all done about 1.5 s after the tap, so 1.6 s is just past the end.
  RunSeconds(1.6f);
  EXPECT_TRUE(table->GroupManager().groups.empty());
  EXPECT_FALSE(buttons->Button(Kind::Scissors)->HighlightShown());
  EXPECT_EQ(CountLogged("use_scissors"), 1);
  ExpectBoardSound();
}

class NegativePriceTest : public AbilitiesFixture {
 protected:
  // -100 lies below the accepted range, which starts at 0, so the default of 80 has to stay in
  // force.
  NegativePriceTest() : AbilitiesFixture(6, 8, R"({"ability_bomb_coin_cost": -100})") {}
};

TEST_F(NegativePriceTest, ANegativeRemotePriceKeepsTheDefaultPrice) {
  // The fixture's start may already have read the price (and logged the refusal, once a run):
  // wait for the fetch, then read it again.
  engine::LogCapture fetched;
  bool done = false;
  RemoteConfig::WhenFetched([&done] { done = true; });
  ASSERT_TRUE(WaitForRemote([&done] { return done; }));
  EXPECT_EQ(RemoteConfig::CostOfBombAbility(), 80);
  EXPECT_LE(fetched.Count("remote config: the value of \"ability_bomb_coin_cost\" (-100) is out of range (0 to "
                          "1000000); the default is kept"),
            1u);
  // The bomb accepts only a row with chips as its target, so the board gets one.
  Layout({{1, 2, 3, 4, 5, 6}});
  Profile::SetBombLocked(false);
  buttons->Button(Kind::Bomb)->SetLocked(false);
  // 10 coins would cover a negative price but not 80, so a refusal shows which price is in use.
  Coins::SetValue(10);
  TapButton(Kind::Bomb);
  EXPECT_FALSE(abilities->Bomb().IsWaitingForTarget()) << "10 coins do not pay the default price";
  EXPECT_EQ(Coins::Value(), 10);

  Profile::SetBombFreeUses(1);  // a free use is still honoured
  TapButton(Kind::Bomb);
  EXPECT_TRUE(abilities->Bomb().IsWaitingForTarget());
  EXPECT_EQ(Profile::BombFreeUses(), 0);
  EXPECT_EQ(Coins::Value(), 10);
}

}  // namespace
}  // namespace game::abilitiestest
