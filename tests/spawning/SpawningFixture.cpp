/*
 * Runs a real board for tests and plays it frame by frame. Scripted draws are used up first, after
 * which the base controller's own draws take over. The constructor joins scene, table and
 * controller, while the service hooks turn what the game reports into one ordered list of strings.
 * Pointer helpers queue input in screen coordinates and then step fixed frames, and settling
 * repeats such frames until tweens, dropdown and selection are all done.
 */
#include "SpawningFixture.h"

#include <fmt/format.h>

#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game::testing {

int ScriptedController::Draw(int minInclusive, int maxExclusive) {
  if (draws.empty()) return BaseGameplayController::Draw(minInclusive, maxExclusive);
  const int value = draws.front();
  draws.pop_front();
  // The upper bound is at least minInclusive + 1, so an empty range such as 1..1 still accepts 1.
  // A value out of range fails the test but is still returned.
  EXPECT_TRUE(value >= minInclusive && value < std::max(maxExclusive, minInclusive + 1))
      << value << " is not in " << minInclusive << ".." << maxExclusive;
  return value;
}

// Uses a queue of its own, so scripting a badge's kind never shifts the row's draws; values here
// are not range-checked.
int ScriptedController::DrawBadge(int minInclusive, int maxExclusive) {
  if (badgeDraws.empty()) return BaseGameplayController::DrawBadge(minInclusive, maxExclusive);
  const int value = badgeDraws.front();
  badgeDraws.pop_front();
  return value;
}

SpawningFixture::SpawningFixture(std::uint64_t seed) : random(seed) {
  runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
  EXPECT_TRUE(bank->Load("default"));
  hooks->addCoins = [this](int coins) { services.push_back(fmt::format("coins {0}", coins)); };
  hooks->logNumberReach = [this](int n, int minute) { services.push_back(fmt::format("number_merge {0} minute {1}", n, minute)); };
  hooks->logInfinityReach = [this](int n, int minute) { services.push_back(fmt::format("infinity_merge {0} minute {1}", n, minute)); };
  hooks->playMergeSfx = [this] { services.push_back("merge sfx"); };
  hooks->playSfx = [this](const std::string& name) { services.push_back("sfx " + name); };

  engine::Scene& scene = runtime.GetScene();
  engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
  camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(6.0f);
  cameraObject->SetPosition(engine::Vec3(2.75f, 3.85f, 0.0f));

  engine::SceneObject* tableObject = scene.CreateObject("Table");
  table = tableObject->AddComponent<Table>();
  table->highlightTemplate = bank->SelectionHighlightTemplate();
  table->mergeEffectTemplate = bank->MergeEffectTemplate();
  table->destroyEffectTemplate = bank->DestroyEffectTemplate();
  controller = std::make_unique<ScriptedController>(&bank.Value(), table, nullptr, [](int) { return 1; });
  pools = std::make_unique<ControllerPools>(*controller);
  // Must come before the set-up, which takes its nodes from this controller's pools.
  table->SetGridElementProcessor(controller.get());
  table->Init();
  table->SetupTable();
  table->inputEnabled = true;
}

SpawningFixture::~SpawningFixture() {
  // The scene is cleared while controller, pools and bank still exist, since members go only after
  // this body; the table must no longer point at the controller by then.
  table->SetGridElementProcessor(nullptr);
  runtime.GetScene().Clear();
  runtime.tweenHook = nullptr;
}

Chip* SpawningFixture::PutChip(int x, int y, int number) {
  // SpawnNumber takes the counter as it stands, so raising it first gives each chip its own id:
  // from 41, the chip gets 42.
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Chip* chip = controller->SpawnNumber(number);
  table->Place(chip, {x, y});
  return chip;
}

Star* SpawningFixture::PutStar(int x, int y) {
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Star* star = controller->SpawnStar();
  table->Place(star, {x, y});
  return star;
}

int SpawningFixture::NumberAt(int x, int y) const {
  const GridElement* e = At(x, y);
  return e != nullptr && e->IsChip() ? e->AsChip()->number : 0;
}

void SpawningFixture::Layout(const std::vector<std::vector<int>>& rowsFromTop) {
  const int rows = static_cast<int>(rowsFromTop.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < static_cast<int>(rowsFromTop[i].size()); ++j) {
      const int v = rowsFromTop[i][j];
      // The list runs from the top but y counts from the bottom: of 3 rows, i = 0 lands on y = 2.
      // A 0 leaves the cell as it was.
      if (v > 0) PutChip(j, rows - 1 - i, v);
      if (v < 0) PutStar(j, rows - 1 - i);
    }
  }
}

void SpawningFixture::PressCell(int x, int y) {
  // Remembered so that ReleasePointer lets go where the pointer last was.
  pointerWorld = CellWorld(x, y);
  runtime.GetInput().QueuePointerDown(camera->WorldToScreen(engine::Vec3(pointerWorld.x, pointerWorld.y, 0.0f)),
                                      engine::PointerButton::Left);
  Frame();
}

void SpawningFixture::PointerTo(engine::Vec2 world, int frames) {
  pointerWorld = world;
  runtime.GetInput().QueuePointerMove(camera->WorldToScreen(engine::Vec3(world.x, world.y, 0.0f)));
  Frame(frames);
}

void SpawningFixture::ReleasePointer() {
  runtime.GetInput().QueuePointerUp(camera->WorldToScreen(engine::Vec3(pointerWorld.x, pointerWorld.y, 0.0f)));
  Frame();
}

void SpawningFixture::Frame(int count) {
  for (int i = 0; i < count; ++i) runtime.Frame(engine::FixedStepClock::STEP);
}

bool SpawningFixture::Settle(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Checked before each frame, so a board that comes to rest only in the last frame still
    // returns false.
    if (tweens->Count() == 0 && !table->RecursiveDropdownActive() && table->SelectedElements().empty()) return true;
    Frame();
  }
  return false;
}

void SpawningFixture::SettleAndCheck() {
  ASSERT_TRUE(Settle()) << "the board did not settle";
  EXPECT_TRUE(BoardInvariantsHold(*table, pools.get()));
}

}  // namespace game::testing
