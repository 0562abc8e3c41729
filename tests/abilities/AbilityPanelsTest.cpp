// The ability buttons' looks, the star button's ring and charges, and the unlock presentation
// with the new-game unlocks.
#include <gtest/gtest.h>

#include "AbilitiesFixture.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "ui/AbilityUnlockPanel.h"
#include "ui/GameplayAbilityPanel.h"
#include "ui/StarButton.h"
#include "support/Widgets.h"

namespace game::abilitiestest {
namespace {

using Kind = GameplayAbilityButtons::Kind;

// Checks what the ability buttons, the star button and the unlock dialog show as their state
// changes. The tests set state through Profile or the widgets' own setters, run frames where a
// change is animated, then read back texts, visibility, scales and particle counts. Unlocks start
// from PrepareForNewGame or a direct unlock animation call, and a presentation goes on only after
// a tap on the dialog's button. The fixture's pause and unpause counters show when a presentation
// holds the game. Several RunSeconds values sit just before or after an animation's end, so
// changing a duration means changing them too.
class AbilityPanelsTest : public AbilitiesFixture {
 protected:
  void TapGotIt() { TapScreen(camera->ScreenPointOf(*buttons->GetAbilityUnlockPanel()->GetButtonGotIt()->Object())); }
  bool DialogShown() const { return buttons->GetAbilityUnlockPanel()->Object()->ActiveSelf(); }
};

TEST_F(AbilityPanelsTest, AButtonShowsItsFreeUsesOrItsPrice) {
  // The fixture starts with the bomb locked, so the locked look can be checked before SetLocked
  // clears it.
  GameplayAbilityPanel* button = buttons->Button(Kind::Bomb);
  // Locked: the padlock, and neither price nor free uses.
  EXPECT_TRUE(button->LockedShown());
  EXPECT_FALSE(testsupport::FindWidget(*button, "abilityContainer")->ActiveSelf());
  EXPECT_FALSE(button->PriceShown());
  EXPECT_FALSE(button->FreeUsesShown());
  button->SetLocked(false);
  EXPECT_FALSE(button->LockedShown());
  EXPECT_TRUE(testsupport::FindWidget(*button, "abilityContainer")->ActiveSelf());
  EXPECT_EQ(button->PriceText(), "80");

  button->SetFreeUses(0);
  EXPECT_TRUE(button->PriceShown());
  EXPECT_FALSE(button->FreeUsesShown());
  button->SetFreeUses(3);
  EXPECT_FALSE(button->PriceShown());
  EXPECT_TRUE(button->FreeUsesShown());
  EXPECT_EQ(button->FreeUsesText(), "3");
  // The count is still 3 here, so HideText has to take away the badge as well as the price.
  button->HideText();
  EXPECT_FALSE(button->PriceShown());
  EXPECT_FALSE(button->FreeUsesShown());

  // The profile's free uses drive the badge, with a burst.
  const auto before = testsupport::Widget<engine::ParticleEmitter>(*button, "ps")->EmittedTotal();
  Profile::SetBombFreeUses(5);
  EXPECT_EQ(button->FreeUsesText(), "5");
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*button, "ps")->EmittedTotal(), before + 20);
}

TEST_F(AbilityPanelsTest, TheStarButtonFollowsItsCharges) {
  StarButton* star = buttons->GetButtonStar();
  star->SetStarsCharges(0);
  EXPECT_FALSE(star->IsInteractable());
  EXPECT_FALSE(star->AttentionRunning());
  EXPECT_FALSE(testsupport::FindWidget(*star, "starChargesKnob")->ActiveSelf());
  TapStar();
  EXPECT_FALSE(targetMode->inputEnabled);

  star->SetStarsCharges(1);
  EXPECT_TRUE(star->IsInteractable());
  EXPECT_TRUE(star->AttentionRunning());
  star->SetStarFillValue(1.0f);
  // A full fill turns into a charge only when its animation is through: charges go from 1 to 2 and
  // the ring returns to 0, while the button is still enlarged at 1.1.
  RunSeconds(0.72f);  // grown, waited, filled
  EXPECT_EQ(star->Charges(), 2);
  EXPECT_EQ(star->Fill(), 0.0f);
  EXPECT_NEAR(star->Object()->LocalScale().x, 1.1f, 1e-4f);
  RunSeconds(0.5f);
  EXPECT_NEAR(star->Object()->LocalScale().x, 1.0f, 1e-4f);

  // A fill cut short by the next one still gives its charge.
  star->SetStarFillValue(1.0f);
  // 0.2 s is well short of the 0.72 s a fill needed above, so this one is still running when the
  // next value arrives.
  RunSeconds(0.2f);
  star->SetStarFillValue(0.5f);
  // No frame runs in between, so the charge must be credited inside the SetStarFillValue call that
  // interrupts the fill.
  EXPECT_EQ(star->Charges(), 3);
  RunSeconds(1.2f);
  EXPECT_NEAR(star->Fill(), 0.5f, 1e-4f);
  // Still 3 after the animation: the interrupted fill gives its charge once, not again later.
  EXPECT_EQ(star->Charges(), 3);

  star->SetStarsCharges(0);
  EXPECT_FALSE(star->AttentionRunning());
}

TEST_F(AbilityPanelsTest, NewGamesUnlockOneAbilityEachInOrder) {
  Profile::SetGamesPlayed(3);
  const char* titles[] = {"Bonus time", "Scissors", "Bomb"};
  const Kind kinds[] = {Kind::BonusTime, Kind::Scissors, Kind::Bomb};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(titles[i]);
    buttons->PrepareForNewGame();
    EXPECT_EQ(Profile::BonusTimeLocked(), false);
    // Scissors stay locked only in pass 0 and the bomb in passes 0 and 1, because each
    // PrepareForNewGame call opens a single ability even with three games already played.
    EXPECT_EQ(Profile::ScissorsLocked(), i < 1);
    EXPECT_EQ(Profile::BombLocked(), i < 2);
    EXPECT_EQ(buttons->GetAbilityUnlockPanel()->AbilityName(), titles[i]);
    RunSeconds(0.5f);
    TapGotIt();
    RunSeconds(2.0f);
    EXPECT_FALSE(buttons->IsPresentingUnlock());
    EXPECT_EQ(buttons->Button(kinds[i])->FreeUsesText(), "2");
  }
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 2);
  EXPECT_EQ(Profile::ScissorsFreeUses(), 2);
  EXPECT_EQ(Profile::BombFreeUses(), 2);
  buttons->PrepareForNewGame();  // nothing left to unlock
  EXPECT_FALSE(buttons->IsPresentingUnlock());
}

TEST_F(AbilityPanelsTest, NoUnlockBeforeTheFirstGameOver) {
  Profile::SetGamesPlayed(0);
  buttons->PrepareForNewGame();
  EXPECT_TRUE(Profile::BonusTimeLocked());
  EXPECT_FALSE(buttons->IsPresentingUnlock());
  // One finished game is enough for the first unlock, and it leaves scissors locked.
  Profile::SetGamesPlayed(1);
  buttons->PrepareForNewGame();
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 2);
  EXPECT_TRUE(Profile::ScissorsLocked());
}

TEST_F(AbilityPanelsTest, TheUnlockPresentationHoldsTheTurnTimerUntilTheIconIsHome) {
  GameplayAbilityPanel* button = buttons->Button(Kind::Scissors);
  Profile::SetScissorsLocked(false);
  Profile::SetScissorsFreeUses(2);
  buttons->PlayScissorsUnlockAnimation();
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(DialogShown());
  EXPECT_FALSE(button->LockedShown());
  EXPECT_FALSE(button->FreeUsesShown());
  EXPECT_NEAR(button->AbilityIcon()->LocalScale().x, 2.0f, 1e-4f);

  // A second unlock waits for the first.
  Profile::SetBombLocked(false);
  buttons->PlayBombUnlockAnimation();
  // The count stays at 1 because the queued presentation does not pause until its own turn comes.
  EXPECT_EQ(pauses, 1);

  RunSeconds(5.0f);  // the dialog waits for the player
  EXPECT_EQ(unpauses, 0);
  const auto bursts = testsupport::Widget<engine::ParticleEmitter>(*button, "ps")->EmittedTotal();
  TapGotIt();
  // The icon is home 1.6 s after the tap, so 1.5 s falls just short of the unpause and the further
  // 0.2 s passes it.
  RunSeconds(1.5f);  // hidden after 0.1 s, then 1.5 s home
  EXPECT_EQ(unpauses, 0);
  EXPECT_FALSE(DialogShown());
  RunSeconds(0.2f);
  EXPECT_EQ(unpauses, 1);
  EXPECT_EQ(button->FreeUsesText(), "2");
  EXPECT_TRUE(button->FreeUsesShown());
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*button, "ps")->EmittedTotal(), bursts + 20);
  EXPECT_NEAR(button->AbilityIcon()->LocalPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(button->AbilityIcon()->LocalScale().x, 1.0f, 1e-4f);

  // Then the bomb's presentation.
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(buttons->GetAbilityUnlockPanel()->AbilityName(), "Bomb");
  TapGotIt();
  RunSeconds(2.0f);
  EXPECT_EQ(unpauses, 2);
}

}  // namespace
}  // namespace game::abilitiestest
