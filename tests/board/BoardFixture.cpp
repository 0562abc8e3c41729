/*
 * Gives the board tests a live table in a small runtime, with calls to lay out pieces, drive the
 * pointer and step frames. Pointer calls queue an event in screen coordinates and then run frames
 * to deliver it, while pointerWorld carries the last position from press to release. A test
 * usually places pieces, drags, and then lets the board settle before checking it.
 */
#include "BoardFixture.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace game::testing {

BoardFixture::BoardFixture() {
  // Tweens advance inside the runtime's frame with the same step, so stepping frames is enough to
  // move animations.
  runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
  EXPECT_TRUE(bank->Load("default"));
  // Merges report coins, analytics and sounds; the board's tests only need them to go nowhere.
  hooks->addCoins = [](int) {};
  hooks->logNumberReach = [](int, int) {};
  hooks->logInfinityReach = [](int, int) {};
  hooks->playMergeSfx = [] {};
  hooks->playSfx = [](const std::string&) {};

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
  processor = std::make_unique<BoardTestController>(&bank.Value(), table, nullptr, [](int) { return 1; });
  // The table gets a plain pointer and the fixture keeps ownership. It is set before Init and
  // SetupTable so that both find it in place.
  table->SetGridElementProcessor(processor.get());
  table->Init();
  table->SetupTable();
  table->inputEnabled = true;
}

BoardFixture::~BoardFixture() {
  // Detached first, so that clearing the scene cannot reach the processor through the table. The
  // tween hook captures this and is dropped last.
  table->SetGridElementProcessor(nullptr);
  runtime.GetScene().Clear();
  runtime.tweenHook = nullptr;
}

void BoardFixture::Layout(const std::vector<std::vector<int>>& rowsFromTop) {
  const int rows = static_cast<int>(rowsFromTop.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < static_cast<int>(rowsFromTop[i].size()); ++j) {
      const int v = rowsFromTop[i][j];
      // Rows are written as seen, top first, while y counts upwards: of three rows, the first goes
      // to y = 2 and the last to y = 0. Zero leaves a cell alone.
      const int y = rows - 1 - i;
      if (v > 0) PutChip(j, y, v);
      if (v < 0) PutStar(j, y);
    }
  }
}

Chip* BoardFixture::PutChip(int x, int y, int number) {
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Chip* chip = processor->SpawnNumber(number);
  table->Place(chip, {x, y});
  return chip;
}

// Uses the two rightmost cells of the bottom row, so a layout must leave them free.
void BoardFixture::KeepAPair(int number) {
  PutChip(table->Width - 2, 0, number);
  PutChip(table->Width - 1, 0, number);
}

Star* BoardFixture::PutStar(int x, int y) {
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Star* star = processor->SpawnStar();
  table->Place(star, {x, y});
  return star;
}

GridElement* BoardFixture::At(int x, int y, int layer) const { return table->Grid()(x, y, layer); }

int BoardFixture::NumberAt(int x, int y) const {
  const GridElement* e = At(x, y);
  // A star gives 0 just like an empty cell, so 0 does not prove that the cell is free.
  return e != nullptr && e->IsChip() ? e->AsChip()->number : 0;
}

engine::Vec2 BoardFixture::ScreenOf(engine::Vec2 world) const {
  return camera->WorldToScreen(engine::Vec3(world.x, world.y, 0.0f));
}

engine::Vec2 BoardFixture::CellWorld(int x, int y) const { return table->GridToWorldPosition(x, y).XY(); }

void BoardFixture::PressCell(int x, int y, engine::PointerButton button) {
  pointerWorld = CellWorld(x, y);
  runtime.GetInput().QueuePointerDown(ScreenOf(pointerWorld), button);
  Frame();
}

// Jumps there with one event and then holds still; PointerGlide sends one event per frame instead.
void BoardFixture::PointerTo(engine::Vec2 world, int frames) {
  pointerWorld = world;
  runtime.GetInput().QueuePointerMove(ScreenOf(world));
  Frame(frames);
}

void BoardFixture::PointerGlide(engine::Vec2 world, int frames) {
  const engine::Vec2 start = pointerWorld;
  for (int i = 1; i <= frames; ++i) {
    // Measured from the saved start, as pointerWorld changes in the loop. Four frames from x = 0
    // to 2 give 0.5, 1, 1.5 and 2.
    pointerWorld = start + (world - start) * (static_cast<float>(i) / static_cast<float>(frames));
    runtime.GetInput().QueuePointerMove(ScreenOf(pointerWorld));
    Frame();
  }
}

void BoardFixture::ReleasePointer() {
  runtime.GetInput().QueuePointerUp(ScreenOf(pointerWorld));
  Frame();
}

void BoardFixture::Drag(Vector2Int from, Vector2Int to, int holdFrames) {
  PressCell(from.x, from.y);
  PointerTo(CellWorld(to.x, to.y), holdFrames);
  ReleasePointer();
}

void BoardFixture::Frame(int count) {
  for (int i = 0; i < count; ++i) runtime.Frame(engine::FixedStepClock::STEP);
}

// Rounds up to whole frames: 0.51 s is 30.6, so 31. The small subtraction keeps float noise just
// above 30 from becoming 31.
void BoardFixture::Seconds(float seconds) { Frame(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }

bool BoardFixture::Settle(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Tested before stepping, so a board already at rest costs no frame.
    if (tweens->Count() == 0 && !table->RecursiveDropdownActive() && table->SelectedElements().empty()) return true;
    Frame();
  }
  return false;
}

void BoardFixture::SettleAndCheck() {
  // A failed ASSERT leaves only this function, so the invariants are not checked on a moving
  // board, but the calling test goes on.
  ASSERT_TRUE(Settle()) << "the board did not settle";
  EXPECT_TRUE(BoardInvariantsHold(*table, processor.get()));
}

}  // namespace game::testing
