// The gameplay screen's one hint slot and the panels that can be up together, in the running
// game: the slot stays above the board's top row on every screen shape, shows one message at a
// time, says what an ability does while it is aimed and goes when the ability has its target;
// the tutorial's raised chip and hand stay under the pause card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abilities/AbilityController.h"
#include "persistence/Profile.h"
#include "services/AdManager.h"
#include "game/GameFixture.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TextLabel.h"
#include "ui/game/GameplayAbilityButtons.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayPanel.h"
#include "support/Widgets.h"

namespace game::gametest {
namespace {

struct Shape {
  float width, height;
};
constexpr Shape SHAPES[] = {{540.0f, 960.0f}, {390.0f, 844.0f}, {1080.0f, 2400.0f}, {1280.0f, 720.0f}};

class HintSlotScenarioTest : public GameFixture {
 protected:
  GameplayMessagePanel& Slot() {
    engine::SceneObject* screen = FindActive("GameplayPanel");
    EXPECT_NE(screen, nullptr);
    return *screen->GetComponent<GameplayPanel>()->GetGameplayMessagePanel();
  }

  engine::Rect ScreenRect(const engine::SceneObject& object) {
    const engine::Camera& camera = app->GetCamera();
    const engine::Rect r = object.GetRectTransform()->LocalRect();
    const engine::Vec2 a = camera.WorldToScreen(object.TransformPoint({r.x, r.y, 0.0f}));
    const engine::Vec2 b = camera.WorldToScreen(object.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }

  // Every shape: the slot's pill lies above the top edge of row 7 (screen y grows downwards),
  // under the score, as tall as its text needs.
  void ExpectAboveTheBoardOnEveryShape() {
    for (const Shape& shape : SHAPES) {
      SCOPED_TRACE(std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height)));
      app->GetCamera().SetScreenSize({shape.width, shape.height});
      Frame(2);
      ASSERT_TRUE(Slot().IsShown());
      const engine::Rect pill = ScreenRect(*testsupport::FindWidget(Slot(), "pill"));
      const float rowSevenTop = Cell(2.5f, 7.5f).y;
      EXPECT_LT(pill.y + pill.height, rowSevenTop) << "the slot reaches into row 7";
      const engine::Rect score = ScreenRect(*FindActive("labelBestScoreBlock"));
      EXPECT_GE(pill.y, score.y + score.height * 0.5f) << "the slot climbs over the score";
      const float canvasScale = app->GetCamera().CanvasScale();
      EXPECT_GE(pill.height, GameplayMessagePanel::MIN_HEIGHT * canvasScale - 1.0f);
    }
    app->GetCamera().SetScreenSize({540.0f, 960.0f});
    Frame(2);
  }

  // The texts drawn in the interface, by their objects' names, that are visible now.
  std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    for (const engine::DrawItem& item : context->Frames().GetDrawList().Items()) {
      if (item.kind == engine::DrawKind::Text && item.color.a > 0.05f) texts.push_back(item.Text()->Text());
    }
    return texts;
  }

  // Position in the back-to-front order of the last item drawn for `object` (or its children),
  // -1 when none is.
  int LastDrawnAt(const engine::SceneObject* object, bool first = false) {
    const auto& items = context->Frames().GetDrawList().Items();
    int found = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (!items[i].object->IsChildOf(object)) continue;
      found = i;
      if (first) break;
    }
    return found;
  }
};

TEST_F(HintSlotScenarioTest, TheTutorialSaysItsStepAboveTheBoardAndStaysUnderThePauseCard) {
  Launch();
  ASSERT_TRUE(StartUp());
  Frame(5);
  EXPECT_EQ(Slot().ShownText(), "Drag and merge same number.");
  EXPECT_EQ(FindActive("labelHeader"), nullptr) << "the header is said once, in the slot";
  ExpectAboveTheBoardOnEveryShape();

  // Pause: the chip the step is about and the pointing hand stay under the card; the slot steps aside.
  ASSERT_TRUE(Tap("buttonPause"));
  Frame(30);
  engine::SceneObject* card = FindActive("PausePanel");
  ASSERT_NE(card, nullptr);
  engine::SceneObject* chip = GetTable().Grid()(0, 0, Table::CHIP_INDEX)->Object();
  const int cardFirst = LastDrawnAt(card, true);
  ASSERT_GE(cardFirst, 0);
  EXPECT_LT(LastDrawnAt(chip), cardFirst) << "the tutorial's raised chip is drawn over the pause card";
  if (engine::SceneObject* hand = FindActive("TutorialHand")) {
    EXPECT_LT(LastDrawnAt(hand), cardFirst);
  }
  EXPECT_LT(LastDrawnAt(Slot().Object()), cardFirst);
  ASSERT_TRUE(Tap("closeButton"));
  Frame(30);

  // Back, then Stay: the game waits for a touch, and the slot says one thing, the step.
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(30);
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(30);
  ASSERT_EQ(Slot().Message(GameplayMessagePanel::Channel::Waiting), GameplayPanel::WAITING_HINT);
  ASSERT_TRUE(WaitForAds());
  Frame(2);
  const std::vector<std::string> texts = DrawnTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Drag and merge same number.")), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(GameplayPanel::WAITING_HINT)), 0)
      << "two messages at once";
  EXPECT_EQ(Slot().ShownText(), "Drag and merge same number.");

  // The six moves (the first touch goes on), then the closing card: clear of every chip left,
  // the row the board pushed after the last merge too, on every shape.
  Press(0.0f, 0.0f);
  Release();
  Frame(5);
  const std::vector<std::vector<std::pair<float, float>>> moves = {{{0, 0}, {0, 1}, {2, 1}, {2, 0}},
                                                                   {{5, 1}, {3, 1}, {3, 0}},
                                                                   {{5, 0}, {5, 1}, {2, 1}, {2, 0}},
                                                                   {{3, 0}, {2, 0}},
                                                                   {{1, 0}, {2, 0}},
                                                                   {{2, 0}, {3, 0}, {4, 0}}};
  for (const auto& move : moves) {
    Drag(move);
    ASSERT_TRUE(Settle());
    Frame(30);
  }
  engine::SceneObject* closing = FindActive("canouMergePanel");
  ASSERT_NE(closing, nullptr) << "the tutorial did not reach its closing card";
  RunSeconds(1.5f);
  ASSERT_TRUE(Settle());
  int highestRow = -1;
  GetTable().ForEachGridElement(
      [&](GridElement* e) { highestRow = std::max(highestRow, GetTable().GetGridIndex(e).y); });
  ASSERT_GE(highestRow, 1) << "the board pushed its row";
  for (const Shape& shape : SHAPES) {
    SCOPED_TRACE(std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height)));
    app->GetCamera().SetScreenSize({shape.width, shape.height});
    Frame(2);
    const engine::Rect card = ScreenRect(*closing);
    EXPECT_LT(card.y + card.height, Cell(0.0f, float(highestRow) + 0.5f).y) << "the closing card covers chips";
  }
}

TEST_F(HintSlotScenarioTest, TheBombSaysWhatItClearsAndItsHintGoesWithTheBlast) {
  WriteFile("profile_save.json",
            "{\"tutorialComplete\": true, \"coins\": 500, \"gamesPlayed\": 5, \"bonusTimeLocked\": false, "
            "\"scissorsLocked\": false, \"bombLocked\": false, \"bombUseCount\": 2}");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  ASSERT_TRUE(Settle());

  // A new game waits for its first touch and says so above the board, not over row 7.
  GetMain().WaitForInput(true);
  Frame(2);
  EXPECT_EQ(Slot().ShownText(), GameplayPanel::WAITING_HINT);
  ExpectAboveTheBoardOnEveryShape();
  GetMain().WaitForInput(false);
  Frame(2);
  EXPECT_FALSE(Slot().IsShown());

  ASSERT_TRUE(Tap("buttonBomb"));
  Frame(10);
  ASSERT_TRUE(AbilityController::TryInstance()->Bomb().IsWaitingForTarget());
  EXPECT_EQ(Slot().ShownText(), "Tap a row: clears 3 rows");
  // Drawn above the aim's dim.
  const int dimAt = LastDrawnAt(FindActive("abilityModeUI"));
  ASSERT_GE(dimAt, 0);
  EXPECT_GT(LastDrawnAt(Slot().Object(), true), dimAt);
  // The band a tap on row 0 would clear, under the finger: rows 0 to 2, the board's width.
  MoveTo(2.0f, 0.0f, 2);
  Frame(2);
  auto* buttons = FindActive("abilityButtons")->GetComponent<GameplayAbilityButtons>();
  ASSERT_NE(buttons->AimPreview(), nullptr);
  const engine::Rect band = ScreenRect(*buttons->AimPreview()->FindChild("rows"));
  EXPECT_NEAR(band.x, Cell(-0.5f, 0.0f).x, 2.0f);
  EXPECT_NEAR(band.x + band.width, Cell(5.5f, 0.0f).x, 2.0f);
  EXPECT_NEAR(band.y + band.height, Cell(0.0f, -0.5f).y, 2.0f);
  EXPECT_NEAR(band.y, Cell(0.0f, 2.5f).y, 2.0f);

  // The tap sets it off: the hint and the preview go at once, before the blast ends.
  Press(2.0f, 0.0f);
  Release();
  Frame(2);
  EXPECT_FALSE(AbilityController::TryInstance()->Bomb().IsWaitingForTarget());
  EXPECT_FALSE(Slot().IsShown());
  EXPECT_EQ(buttons->AimPreview(), nullptr);
}

// While the bomb waits for its row, the links between chips stay in sight: they are raised over
// the aim's dim with the chips they join, and go back down with them.
TEST_F(HintSlotScenarioTest, TheLinksStayInSightWhileAnAbilityIsAimed) {
  WriteFile("profile_save.json",
            "{\"tutorialComplete\": true, \"coins\": 500, \"gamesPlayed\": 5, \"bombLocked\": false}");
  WriteSavedBoard({{0, 0, 3}, {1, 0, 4}, {2, 0, 1}, {3, 0, 2}});
  engine::Json save = *ReadJson("table_save.json");
  save["groups"] =
      engine::Json::array({{{"connectionSaves", engine::Json::array({{{"fromChip", 1}, {"toChip", 2}}})}}});
  WriteFile("table_save.json", save.dump(2));
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  ASSERT_TRUE(Settle());
  ASSERT_EQ(GetTable().GroupManager().groups.size(), 1u);
  engine::SceneObject* link = GetTable().GroupManager().groups[0]->GetConnections().at(0).connector;
  ASSERT_NE(link, nullptr);
  engine::SceneObject* chip = GetTable().Grid()(0, 0, Table::CHIP_INDEX)->Object();

  ASSERT_TRUE(Tap("buttonBomb"));
  Frame(10);
  ASSERT_TRUE(AbilityController::TryInstance()->Bomb().IsWaitingForTarget());
  const int dimAt = LastDrawnAt(FindActive("abilityModeUI"));
  ASSERT_GE(dimAt, 0);
  EXPECT_GT(LastDrawnAt(chip, true), dimAt);
  EXPECT_GT(LastDrawnAt(link, true), dimAt) << "the link is under the aim's dim";
  EXPECT_EQ(link->LayerGroup(), chip->LayerGroup());
  Press(2.0f, 5.0f);  // a row without chips: the bomb keeps waiting
  Release();
  Frame(2);
  ASSERT_TRUE(AbilityController::TryInstance()->Bomb().IsWaitingForTarget());
  Press(2.0f, 0.0f);
  Release();
  Frame(2);
  EXPECT_EQ(link->LayerGroup(), 0) << "the link stays raised after the aim";
}

// Turn 6 both begins with an ad break and unlocks bonus time. The unlock keeps its moment, but
// "New ability!" is not seen through the break's panel: one dialog shows at a time, the break's
// first, and the waiting hint under neither.
TEST_F(HintSlotScenarioTest, AnUnlockOnAnAdBreaksTurnShowsOnceTheBreakHasGone) {
  WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  ASSERT_TRUE(Settle());
  while (Turns()->CurrentTurn()->id < 5) {
    Turns()->ForceNextTurn();
    ASSERT_TRUE(RunUntil([this] { return FindActive("AdBreakPanel") == nullptr; }, 900));
    ASSERT_TRUE(WaitForAds());
  }
  ASSERT_TRUE(RunUntil(
      [] { return engine::Current<AdManager>::Get().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::BLOCKS_MERGE); }));
  Turns()->ForceNextTurn();
  ASSERT_FALSE(Profile::BonusTimeLocked());
  Frame(2);
  ASSERT_NE(FindActive("AdBreakPanel"), nullptr);
  // The unlock dialog's drawn parts that can be seen.
  const auto unlockSeen = [this] {
    engine::SceneObject* dialog = FindActive("AbilityUnlockPanel");
    if (dialog == nullptr) return false;
    for (const engine::DrawItem& item : context->Frames().GetDrawList().Items()) {
      if (item.object->IsChildOf(dialog) && item.color.a > 0.05f) return true;
    }
    return false;
  };
  bool both = false;
  ASSERT_TRUE(RunUntil([&] {
    const bool adBreak = FindActive("AdBreakPanel") != nullptr;
    const bool unlock = unlockSeen();
    both = both || (adBreak && unlock);
    if (adBreak || FindActive("AbilityUnlockPanel") != nullptr) {
      EXPECT_FALSE(Slot().IsShown()) << "a message over a dialog";
    }
    return !adBreak && unlock;
  })) << "the unlock dialog never showed";
  EXPECT_FALSE(both) << "the ad break and the unlock dialog were seen at once";
}

}  // namespace
}  // namespace game::gametest
