// The chip bank: number colours with their wrap-round, special sprites, badges, loading, and the
// theme switch that swaps the active bank.
#include "SpawningFixture.h"
#include "board/ChipAttachment.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/ThemesManager.h"

namespace game::testing {
namespace {

using ChipsBankTest = SpawningFixture;

TEST_F(ChipsBankTest, NumbersPastTheLastEntryWrapRound) {
  // The expected entries below are worked out for a bank of exactly 20, so another size stops the
  // test here.
  ASSERT_EQ(bank->GetNumberChips().size(), 20u);
  const std::pair<int, int> cases[] = {{1, 1},  {7, 7},   {20, 20}, {21, 1}, {22, 1},
                                       {23, 2}, {41, 20}, {42, 1},  {0, 1},  {-1, 20}};
  // The pairs follow the remainder after dividing by 21, one more than the bank's size, with
  // remainder 0 going to entry 1. So 23 leaves 2, 41 leaves 20, 21 and 42 both leave 0 and give 1,
  // and -1 counts back to 20.
  for (const auto& [number, entry] : cases) {
    ASSERT_NE(bank->EntryForNumber(number), nullptr) << number;
    EXPECT_EQ(bank->EntryForNumber(number)->number, entry) << number;
  }
  // Only the colours wrap: 23 borrows both from entry 2, while the label still shows the real
  // number.
  Chip* chip = controller->SpawnNumber(23);
  EXPECT_EQ(chip->spriteRenderer->GetColor(), bank->EntryForNumber(2)->baseColor);
  EXPECT_EQ(chip->label->GetColor(), bank->EntryForNumber(2)->fontColor);
  EXPECT_EQ(chip->label->Text(), "23");
}

TEST_F(ChipsBankTest, AnEmptyBankLeavesChipsAsTheyAre) {
  ChipsBank empty;
  Chip* chip = controller->SpawnNumber(5);
  // Spawning has already set a colour, so it is read here, just before the empty bank gets its
  // turn.
  const engine::Color before = chip->spriteRenderer->GetColor();
  empty.UpdateNumberChip(chip, 5);
  EXPECT_EQ(chip->spriteRenderer->GetColor(), before);
}

TEST_F(ChipsBankTest, AMissingSpecialSpriteIsLoggedAndChangesNothing) {
  Star* star = controller->SpawnStar();
  // The capture has to exist before the call whose message it should hold.
  engine::LogCapture log;
  bank->UpdateSpecialChip(star, "star_9");
  EXPECT_TRUE(log.Contains("missing sprite for id: star_9"));
  EXPECT_EQ(star->GetSprite(), "star_1");
}

TEST_F(ChipsBankTest, ARecycledStarKeepsOneSparkle) {
  Star* star = controller->SpawnStar();
  controller->ReturnToPool(*table, star);
  // Each star goes back before the next is spawned, which gives the pool repeated chances to hand
  // out the first one again.
  for (int i = 0; i < 8; ++i) controller->ReturnToPool(*table, controller->SpawnStar());
  int sparkles = 0;
  // A sparkle added again on reuse would make this 2, and one lost on return would make it 0.
  for (engine::SceneObject* child : star->Object()->Children()) sparkles += child->Name() == "effect_star_1" ? 1 : 0;
  EXPECT_EQ(sparkles, 1);
}

TEST_F(ChipsBankTest, LinkCoinPutsABadgeOfThatTypeOnTheChip) {
  Chip* chip = controller->SpawnNumber(3);
  bank->LinkCoin(chip, ChipAttachmentType::WheelSpin);
  auto* linker = chip->Object()->GetComponent<ChipAttachmentLinker>();
  ASSERT_NE(linker, nullptr);
  ASSERT_NE(linker->LinkedAttachment(), nullptr);
  EXPECT_EQ(linker->LinkedAttachment()->AttachmentType(), ChipAttachmentType::WheelSpin);
  // The badge must be a child of the chip's object, so that it moves along with the chip.
  EXPECT_EQ(linker->LinkedAttachment()->Object()->Parent(), chip->Object());
  EXPECT_EQ(linker->LinkedAttachment()->GetMainRenderer()->Sprite(), "icon_wheel");
}

TEST_F(ChipsBankTest, AMissingBankIsLoggedAndTheActiveOneIsKept) {
  engine::LogCapture log;
  ChipsBank::LoadSingletonInstance("no_such_bank");
  EXPECT_FALSE(log.Lines().empty());
  EXPECT_EQ(bank->Id(), "default");
  // The entry count is checked as well as the id, to catch a bank that kept its name but lost its
  // contents.
  EXPECT_EQ(bank->GetNumberChips().size(), 20u);
}

TEST_F(ChipsBankTest, ApplyingAThemeSwapsTheBankAndReskinsEveryTarget) {
  engine::Scene& scene = runtime.GetScene();
  engine::SceneObject* board = scene.CreateObject("board_background");
  board->AddComponent<engine::SpriteRenderer>();
  board->AddComponent<SpriteRendererThemeTarget>()->id = "board_background";
  engine::SceneObject* hidden = scene.CreateObject("frame");
  hidden->AddComponent<engine::SpriteRenderer>();
  hidden->AddComponent<SpriteRendererThemeTarget>()->id = "board_frame";
  // An inactive target must still be reskinned; the count of 2 below includes it.
  hidden->SetActive(false);

  engine::LogCapture log;
  ASSERT_TRUE(ThemesManager::ApplyTheme(ThemesManager::HIGH_CONTRAST_THEME));
  EXPECT_TRUE(log.Contains("SRTT objects found: 2"));
  // The test never fetches the bank again, so the swap has to show through the pointer it already
  // holds.
  EXPECT_EQ(bank->Id(), "high_contrast");
  EXPECT_EQ(board->GetComponent<engine::SpriteRenderer>()->Sprite(), "bg_board_high_contrast");
  EXPECT_EQ(hidden->GetComponent<engine::SpriteRenderer>()->Sprite(), "frame_board_high_contrast");
  // Chips coloured from now on take the new palette.
  Chip* chip = controller->SpawnNumber(7);
  EXPECT_EQ(chip->spriteRenderer->GetColor(), engine::Color::White());

  ASSERT_TRUE(ThemesManager::ApplyTheme(ThemesManager::DEFAULT_THEME));
  EXPECT_EQ(bank->Id(), "default");
  EXPECT_EQ(board->GetComponent<engine::SpriteRenderer>()->Sprite(), "bg_board_default");
  // An unknown theme reports false and leaves the bank applied just before it active.
  EXPECT_FALSE(ThemesManager::ApplyTheme("no_such_theme"));
  EXPECT_EQ(bank->Id(), "default");
}

}  // namespace
}  // namespace game::testing
