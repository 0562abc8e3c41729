// The elements on their own: numbers and colours, sorting, spawn animation, pumpkins, badges,
// which pairs can merge, and the corner tests of a drag step.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/ChipAttachment.h"
#include "board/IChipsBank.h"
#include "board/Unique.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::Vec3;

// Checks single elements: some are spawned by the fixture's controller, others are assembled by
// hand from scene objects and components. FakeBank turns a number into a red level and a sprite id
// into a prefixed name, so a test can read from the element itself what the bank was asked for.
// Time moves only through Frame, at 60 frames a second, so the animation checks count frames. The
// corner tests at the end need no board at all: they fill in the blocked corners of a drag step
// directly and ask which way it may slip.
class FakeBank final : public IChipsBank {
 public:
  void UpdateNumberChip(Chip* chip, int number) override {
    chip->SetBaseColor(Color(0.1f * static_cast<float>(number), 0, 0));
    chip->SetLabelColor(Color::White());
    ++numberCalls;
  }
  void UpdateSpecialChip(GridElement* element, const std::string& spriteId) override {
    element->SetRendererSprite("sprite:" + spriteId);
  }
  int numberCalls = 0;
};

class Elements : public BoardFixture {};

TEST_F(Elements, AssignNumberStoresColoursAndLabelsAboveTheBody) {
  FakeBank bank;
  engine::CurrentBinding<IChipsBank> binding(bank);
  Chip* chip = controller->SpawnNumber(3);
  // A layer and order are set before the number, to show that AssignNumber keeps them and puts the
  // label one step higher: body 7, label 8.
  chip->SetSortingOrder("Highlight", 7);
  chip->AssignNumber(5);
  EXPECT_EQ(chip->number, 5);
  EXPECT_EQ(chip->label->Text(), "5");
  EXPECT_EQ(chip->label->SortingOrder(), 8);
  EXPECT_EQ(chip->spriteRenderer->SortingLayerName(), "Highlight");
  EXPECT_EQ(chip->label->SortingLayerName(), "Highlight");
  // The fake bank gives 0.1 red per unit, so the 5 shows as 0.5.
  EXPECT_EQ(chip->spriteRenderer->GetColor(), Color(0.5f, 0, 0));

  // Without a label the number and the colours still apply.
  Chip* bare = runtime.GetScene().CreateObject("bare")->AddComponent<Chip>();
  // Only the body renderer is set here; the label stays unset, which AssignNumber has to tolerate.
  bare->spriteRenderer = bare->Object()->AddComponent<engine::SpriteRenderer>();
  bare->AssignNumber(2);
  EXPECT_EQ(bare->number, 2);
  EXPECT_EQ(bare->spriteRenderer->GetColor(), Color(0.2f, 0, 0));

  Star* star = controller->SpawnStar();
  star->SetSprite("star_1");
  EXPECT_EQ(star->GetSprite(), "sprite:star_1");
}

TEST_F(Elements, SpawnAnimationGrowsFromZeroAfterTheDelay) {
  Chip* chip = controller->SpawnNumber(3);
  chip->PlaySpawnAnimation(Table::SPAWN_TIME, 0.1f);
  EXPECT_EQ(chip->LocalScale(), Vec3(0, 0, 0));
  // Five frames are about 0.083 s, still inside the 0.1 s delay, so the chip must stay at zero
  // scale.
  Frame(5);
  EXPECT_EQ(chip->LocalScale(), Vec3(0, 0, 0));
  // Now 18 frames or 0.3 s have passed, which is 0.2 s into the growth.
  Frame(13);
  const float mid = chip->LocalScale().x;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 0.5f);  // ease-in: slow at first
  // At 30 frames, 0.5 s in all, both the delay and the growth are over and the scale must be
  // exactly one.
  Frame(12);
  EXPECT_EQ(chip->LocalScale(), Vec3(1, 1, 1));
}

TEST_F(Elements, PumpkinGrowsUpToItsMaximumAndStopsThere) {
  engine::SceneObject* obj = runtime.GetScene().CreateObject("Pumpkin");
  obj->AddComponent<engine::SpriteRenderer>();
  auto* pumpkin = obj->AddComponent<Pumpkin>();
  pumpkin->SetFruit(runtime.GetScene().CreateObject("small", obj));
  pumpkin->Init(table);
  // With no MaxLevelSetting installed the maximum is 3.
  EXPECT_EQ(pumpkin->maxLevel, 3);
  EXPECT_EQ(pumpkin->TypeId(), "pumpkin");

  pumpkin->SetLevel(1);
  EXPECT_TRUE(pumpkin->GetSmallPumpkin()->ActiveSelf());
  // The small pumpkin scales with level over maximum, from a base of 0.1: level 1 of 3 gives 0.3 +
  // 0.1 = 0.4.
  EXPECT_FLOAT_EQ(pumpkin->GetSmallPumpkin()->LocalScale().x, 1.0f / 3.0f * 0.9f + 0.1f);
  EXPECT_EQ(pumpkin->GetSprite(), pumpkin->GetGrowing());

  // 1 + 5 would be 6, but the level is held at 3. Reaching the maximum also hides the small
  // pumpkin and switches to the grown sprite.
  pumpkin->RaiseLevelBy(5);
  EXPECT_EQ(pumpkin->level, 3);
  EXPECT_TRUE(pumpkin->IsMaxLevel());
  EXPECT_FALSE(pumpkin->GetSmallPumpkin()->ActiveSelf());
  EXPECT_EQ(pumpkin->GetSprite(), pumpkin->GetGrown());
  Frame(40);
  EXPECT_EQ(obj->LocalScale(), Vec3(1, 1, 1));  // the last step lands on (a, a, 1) with a = 1

  pumpkin->RaiseLevelBy(1);
  EXPECT_EQ(pumpkin->level, 3);
  pumpkin->PlayMergeAnimation();
  EXPECT_EQ(pumpkin->GetSprite(), pumpkin->GetLaughting());

  // The setting is static and shared by all pumpkins, so it is cleared again right after Init;
  // otherwise later tests would start with a maximum of 5. The pumpkin keeps the value it has
  // read.
  Pumpkin::MaxLevelSetting = [] { return 5; };
  auto* other = runtime.GetScene().CreateObject("Pumpkin2")->AddComponent<Pumpkin>();
  other->Init(table);
  Pumpkin::MaxLevelSetting = nullptr;
  EXPECT_EQ(other->maxLevel, 5);
}

TEST_F(Elements, BadgeTakesTheLookOfTheLastMatchingEntryAndLeavesWithItsLinker) {
  Chip* chip = controller->SpawnNumber(4);
  // Counted before the badge is attached, so that the last check can tell that the badge object
  // has left the chip.
  const std::size_t childrenBefore = chip->Object()->ChildCount();
  engine::SceneObject* badgeObject = runtime.GetScene().CreateObject("badge", chip->Object());
  auto* badge = badgeObject->AddComponent<ChipAttachment>();
  // Coin is listed twice with another type in between. The later entry has to win: a lookup that
  // stopped at the first match would give the plain yellow background and "coin".
  badge->SetLook(badgeObject->AddComponent<engine::SpriteRenderer>(),
                 runtime.GetScene().CreateObject("icon", badgeObject)->AddComponent<engine::SpriteRenderer>(),
                 {{ChipAttachmentType::Coin, Color(1, 1, 0), "coin"},
                  {ChipAttachmentType::WheelSpin, Color(0, 0, 1), "wheel"},
                  {ChipAttachmentType::Coin, Color(1, 0.5f, 0), "coin_big", Color(1, 0.8f, 0.2f)}});
  badge->Init(ChipAttachmentType::Coin);
  EXPECT_EQ(badge->AttachmentType(), ChipAttachmentType::Coin);
  EXPECT_EQ(badge->GetBackgroundRenderer()->GetColor(), Color(1, 0.5f, 0));
  EXPECT_EQ(badge->GetMainRenderer()->Sprite(), "coin_big");
  EXPECT_EQ(badge->GetMainRenderer()->GetColor(), Color(1, 0.8f, 0.2f));

  auto* linker = chip->Object()->AddComponent<ChipAttachmentLinker>();
  linker->Link(badge);
  EXPECT_EQ(chip->Object()->GetComponent<ChipAttachmentLinker>()->LinkedAttachment(), badge);
  // Remove takes the linker off the chip at once, while the badge object is only expected to be
  // gone from the children after the next frame.
  linker->Remove();
  EXPECT_EQ(chip->Object()->GetComponent<ChipAttachmentLinker>(), nullptr);
  Frame();
  EXPECT_EQ(chip->Object()->ChildCount(), childrenBefore);  // the badge has gone
}

TEST_F(Elements, WhichPairsCanMerge) {
  Chip* three = controller->SpawnNumber(3);
  Chip* otherThree = controller->SpawnNumber(3);
  Chip* four = controller->SpawnNumber(4);
  Star* star = controller->SpawnStar();
  Star* otherStar = controller->SpawnStar();
  Infinity* block = controller->SpawnInfinityBlock();
  Infinity* otherBlock = controller->SpawnInfinityBlock();
  auto* pumpkin = runtime.GetScene().CreateObject("p")->AddComponent<Pumpkin>();
  auto* otherPumpkin = runtime.GetScene().CreateObject("q")->AddComponent<Pumpkin>();

  struct Case {
    GridElement* a;
    GridElement* b;
    bool merge;
  };
  // Equal numbers, two stars and two infinity blocks merge. Two pumpkins do not, and neither does
  // any mixed pair listed here.
  for (const Case& c : {Case{three, otherThree, true}, Case{three, four, false}, Case{star, otherStar, true},
                        Case{block, otherBlock, true}, Case{pumpkin, otherPumpkin, false}, Case{block, pumpkin, false},
                        Case{three, star, false}, Case{star, block, false}}) {
    SCOPED_TRACE(c.a->Name() + " / " + c.b->Name());
    EXPECT_EQ(table->CanMerge(c.a, c.b), c.merge);
  }
  // The switch lifts only the demand for equal numbers: 3 and 4 may now merge, but a chip and a
  // star still may not.
  table->mergeNumbersUnconditional = true;
  EXPECT_TRUE(table->CanMerge(three, four));
  EXPECT_FALSE(table->CanMerge(three, star));
}

TEST(CornerTests, SnapTowardsTheFreeCornerOfABlockedEdge) {
  using Data = Table::GridElementOffsetData;
  // A step up and to the right for two elements; each corner array has one entry per element.
  Data data(engine::Vec2(0.1f, 0.1f), 2);
  EXPECT_FALSE(data.CanSnapRightUp());  // nothing blocked

  // Element 0 is stopped at its lower right corner while its upper right one is free, so the way
  // round is up.
  data.bottomRight[0].xOverlap = true;
  EXPECT_TRUE(data.CanSnapRightUp());
  EXPECT_FALSE(data.CanSnapRightDown());

  data.topRight[1].xOverlap = true;  // another element is blocked at the other corner
  EXPECT_TRUE(data.CanSnapRightUp());
  EXPECT_TRUE(data.CanSnapRightDown());

  // Element 0 now has no free corner on that side. It vetoes both directions for the whole
  // selection, even though element 1 could still slip down.
  data.topRight[0].xOverlap = true;  // one element blocked at both corners: no snap either way
  EXPECT_FALSE(data.CanSnapRightUp());
  EXPECT_FALSE(data.CanSnapRightDown());

  // Vertical steps look at yOverlap instead of xOverlap, and the element slips sideways away from
  // the blocked corner: blocked at the top right, it goes left.
  Data top(engine::Vec2(0, 0.1f), 1);
  top.topRight[0].yOverlap = true;
  EXPECT_TRUE(top.CanSnapUpLeft());
  EXPECT_FALSE(top.CanSnapUpRight());
  Data bottom(engine::Vec2(0, -0.1f), 1);
  bottom.bottomLeft[0].yOverlap = true;
  EXPECT_TRUE(bottom.CanSnapDownRight());
  EXPECT_FALSE(bottom.CanSnapDownLeft());
  Data left(engine::Vec2(-0.1f, 0), 1);
  left.topLeft[0].xOverlap = true;
  EXPECT_TRUE(left.CanSnapLeftDown());
  EXPECT_FALSE(left.CanSnapLeftUp());
  // Without elements there is no blocked corner, so there is nothing to snap round.
  EXPECT_FALSE(Data(engine::Vec2(), 0).CanSnapLeftUp());
}

}  // namespace
}  // namespace game::testing
