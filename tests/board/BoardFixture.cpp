/*
 * Turns player gestures given in board cells into queued pointer input for a running board. A cell
 * becomes a world point, then a screen point through the camera, and each gesture runs frames so
 * the input is handled. The last world point is remembered, so a glide starts from it and a
 * release happens there.
 */
#include "BoardFixture.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace game::testing {

BoardFixture::BoardFixture() : BoardScene(1234) {
  EXPECT_TRUE(bankLoaded);
  Start();
}

void BoardFixture::KeepAPair(int number) {
  PutChip(table->Width - 2, 0, number);
  PutChip(table->Width - 1, 0, number);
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

void BoardFixture::PointerTo(engine::Vec2 world, int frames) {
  pointerWorld = world;
  runtime.GetInput().QueuePointerMove(ScreenOf(world));
  Frame(frames);
}

void BoardFixture::PointerGlide(engine::Vec2 world, int frames) {
  const engine::Vec2 start = pointerWorld;
  for (int i = 1; i <= frames; ++i) {
    // Each step is measured from the start, and the last fraction is 1, so the glide ends on the
    // target.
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

// Rounds up to whole frames: 0.51 s gives 31. The small subtraction stops float noise from adding
// a frame.
void BoardFixture::Seconds(float seconds) { Frame(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }

void BoardFixture::SettleAndCheck() {
  // A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_TRUE(Settle()) << "the board did not settle";
  EXPECT_TRUE(BoardInvariantsHold(*table, controller.get()));
}

}  // namespace game::testing
