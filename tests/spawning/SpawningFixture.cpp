/*
 * Answers the controller's random draws from queues a test fills, and plays the board through
 * pointer events. Once a queue is empty the base class draws instead, so a test scripts just the
 * first draws it needs. The pointer helpers queue an event in screen coordinates, then run frames
 * so that it is processed.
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
  // An empty range still admits its minimum: for 1..1 the bound becomes 2, so 1 passes. A value
  // outside fails the test but is still returned.
  EXPECT_TRUE(value >= minInclusive && value < std::max(maxExclusive, minInclusive + 1))
      << value << " is not in " << minInclusive << ".." << maxExclusive;
  return value;
}

// A separate queue, so badge values don't shift the row's script; the range is not checked here.
int ScriptedController::DrawBadge(int minInclusive, int maxExclusive) {
  if (badgeDraws.empty()) return BaseGameplayController::DrawBadge(minInclusive, maxExclusive);
  const int value = badgeDraws.front();
  badgeDraws.pop_front();
  return value;
}

SpawningFixture::SpawningFixture(std::uint64_t seed) : BoardScene(seed) {
  EXPECT_TRUE(bankLoaded);
  hooks->addCoins = [this](int coins) { services.push_back(fmt::format("coins {0}", coins)); };
  hooks->logNumberReach = [this](int n, int minute) {
    services.push_back(fmt::format("number_merge {0} minute {1}", n, minute));
  };
  hooks->logInfinityReach = [this](int n, int minute) {
    services.push_back(fmt::format("infinity_merge {0} minute {1}", n, minute));
  };
  hooks->playMergeSfx = [this] { services.push_back("merge sfx"); };
  hooks->playSfx = [this](const std::string& name) { services.push_back("sfx " + name); };
  pools = std::make_unique<ControllerPools>(*controller);
  // Last, so the recording hooks are in place before the board takes input.
  Start();
}

void SpawningFixture::PressCell(int x, int y) {
  // Kept so that ReleasePointer lifts at the last position.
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

void SpawningFixture::SettleAndCheck() {
  // A failure leaves this helper before the invariants are checked, but the calling test carries
  // on.
  ASSERT_TRUE(Settle()) << "the board did not settle";
  EXPECT_TRUE(BoardInvariantsHold(*table, pools.get()));
}

}  // namespace game::testing
