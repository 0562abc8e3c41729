/*
 * Fills the whole mode interface with one piece of state, a float that Tick adds to and both time
 * getters read. Activation, deactivation and linking have empty bodies, so they may come in any
 * order, any number of times, without changing what the mode reports. Because linked pointers are
 * neither stored nor followed, the forward declarations of their types are enough here.
 */
#pragma once
// The shell of a planned mode for the layered board: it can be activated, linked and ticked, but
// it keeps nothing it is linked with, shows nothing and starts no game; only its clock runs.
#include "flow/BaseModeController.h"
#include "flow/ILinkable.h"
#include "flow/ModeLinkTypes.h"

namespace game {

// Each ILinkable base has its own Link overload below, and only the pointer type tells them apart:
// a null must be passed as a typed pointer, since a bare nullptr would be ambiguous. The clock is
// not reset by Activate or Deactivate, so time goes on adding up if the same object is activated
// again. GetSeconds gives the total and not the part left over after the minutes: at 125 seconds
// it returns 125 while GetMinutes returns 2, the fraction being cut off.
class RemasterModeController final : public BaseModeController,
                                     public ILinkable<Table>,
                                     public ILinkable<TurnController>,
                                     public ILinkable<ComboTracker>,
                                     public ILinkable<TimePanel>,
                                     public ILinkable<MainPanel>,
                                     public ILinkable<GameplayPanel>,
                                     public ILinkable<CoinsPanel>,
                                     public ILinkable<AbilityController>,
                                     public ILinkable<PausePanel>,
                                     public ILinkable<GameOverPanel>,
                                     public ILinkable<FreeCoinsPanel>,
                                     public ILinkable<DifficultyController>,
                                     public ILinkable<ContinueGamePanel>,
                                     public ILinkable<ClaimRewardPanel>,
                                     public ILinkable<CongratulationsPanel>,
                                     public ILinkable<TableHighlightPanel>,
                                     public ILinkable<WheelPanel>,
                                     public ILinkable<TutorialController>,
                                     public ILinkable<FeverMeterPanel>,
                                     public ILinkable<OkPanel>,
                                     public ILinkable<GameplayMessagePanel>,
                                     public ILinkable<MilestoneCongratulationsPanel> {
 public:
  float secondsPlayed = 0.0f;

  std::string ModeId() const override { return "remaster"; }
  void Activate() override {}
  void Deactivate() override {}
  void Tick(float dt) override { secondsPlayed += dt; }
  float GetSeconds() const override { return secondsPlayed; }
  int GetMinutes() const override { return static_cast<int>(secondsPlayed / 60.0f); }

  void Link(Table*) override {}
  void Link(TurnController*) override {}
  void Link(ComboTracker*) override {}
  void Link(TimePanel*) override {}
  void Link(MainPanel*) override {}
  void Link(GameplayPanel*) override {}
  void Link(CoinsPanel*) override {}
  void Link(AbilityController*) override {}
  void Link(PausePanel*) override {}
  void Link(GameOverPanel*) override {}
  void Link(FreeCoinsPanel*) override {}
  void Link(DifficultyController*) override {}
  void Link(ContinueGamePanel*) override {}
  void Link(ClaimRewardPanel*) override {}
  void Link(CongratulationsPanel*) override {}
  void Link(TableHighlightPanel*) override {}
  void Link(WheelPanel*) override {}
  void Link(TutorialController*) override {}
  void Link(FeverMeterPanel*) override {}
  void Link(OkPanel*) override {}
  void Link(GameplayMessagePanel*) override {}
  void Link(MilestoneCongratulationsPanel*) override {}
};

}  // namespace game
