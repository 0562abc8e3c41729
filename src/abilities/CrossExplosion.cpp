/*
 * Waits for a tap on the board, then clears the chips in the tapped row and column, nearest first.
 * Board input is locked at the tap and handed back by a delayed call, which then runs the caller's
 * callback. Unlike the bomb, it never touches the turn timer.
 */
#include "abilities/CrossExplosion.h"

#include <cstdlib>

#include "abilities/TargetSelectMode.h"
#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "services/EventLogger.h"

namespace game {

CrossExplosion::CrossExplosion(Table* table, TargetSelectMode* targetSelectMode)
    : _table(table), _targetSelectMode(targetSelectMode) {}

// Unsubscribes only while the mode's lifetime token is still valid, then removes the delayed
// completion registered under this object.
CrossExplosion::~CrossExplosion() {
  if (_clickSubscription != 0 && !_targetSelectModeLifetime.expired())
    _targetSelectMode->Click.Remove(_clickSubscription);
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
}

// A tenth of a second per row plus half a second: 8 rows give 1.3 s. The board's width plays no
// part.
float CrossExplosion::Duration() const {
  const int height = _table != nullptr ? _table->Height : 0;
  return static_cast<float>(height) * 0.1f + 0.5f;
}

void CrossExplosion::Activate(std::function<void()> onComplete) {
  OnComplete = std::move(onComplete);
  if (_targetSelectMode == nullptr) return;
  // Drops a subscription left from an activation still waiting, so that one tap sets off one
  // explosion.
  if (_clickSubscription != 0) _targetSelectMode->Click.Remove(_clickSubscription);
  _targetSelectModeLifetime = _targetSelectMode->Lifetime();
  _clickSubscription = _targetSelectMode->Click.Add(
      [this](TargetSelectMode*, engine::Vec3 worldPosition) { OnTargetClick(worldPosition); }, this);
  _targetSelectMode->Activate();
}

void CrossExplosion::OnTargetClick(engine::Vec3 worldPosition) {
  // A tap outside the board is ignored and selection goes on. An empty cell is accepted, since its
  // row and column may still hold chips.
  if (_table == nullptr || !_table->IsInBounds(worldPosition.XY())) return;
  // The board stays locked until the explosion has ended (below), not just until the overlay
  // has faded.
  _targetSelectMode->Deactivate(nullptr, false);
  _targetSelectMode->Click.Remove(_clickSubscription);
  _clickSubscription = 0;
  EventLogger::Log(USE_EVENT);
  _table->inputEnabled = false;
  const Vector2Int origin = _table->WorldToGridPosition(worldPosition);
  const auto& grid = _table->Grid();
  const int width = std::min(_table->Width, grid.Width());
  const int height = std::min(_table->Height, grid.Height());

  for (int x = 0; x < width; ++x) {
    if (GridElement* element = grid(x, origin.y, Table::CHIP_INDEX)) {
      // The delay grows with the distance from the tap: with origin column 2, the chip in column 5
      // waits 3 x delay_mtp.
      Explode(element, x, origin.y, static_cast<float>(std::abs(x - origin.x)) * delay_mtp);
    }
  }
  for (int y = 0; y < height; ++y) {
    // The row loop has already handled the tapped cell; without this skip its chip would get two
    // tweens.
    if (y == origin.y) continue;
    if (GridElement* element = grid(origin.x, y, Table::CHIP_INDEX)) {
      Explode(element, origin.x, y, static_cast<float>(std::abs(y - origin.y)) * delay_mtp);
    }
  }

  Table* table = _table;
  TargetSelectMode* mode = _targetSelectMode;
  engine::DelayedCall(
      Duration(),
      [table, mode, callback = OnComplete] {
        // Another ability may be picking its target by now; the board stays locked for it.
        if (!mode->inputEnabled) table->inputEnabled = true;
        if (callback) callback();
      },
      this);
}

// Captures the cell's coordinates rather than the element, so the callback acts on whatever chip
// is there when it runs. The chip is despawned from OnStart, not at the end of the scaling.
void CrossExplosion::Explode(GridElement* element, int x, int y, float delay) {
  Table* table = _table;
  engine::Tweens::Scale(*element->Object(), 0.0f, anim_time)
      .SetEase(engine::Ease::InSine)
      .SetDelay(delay)
      .OnStart([table, x, y] {
        GridElement* now = table->Grid()(x, y, Table::CHIP_INDEX);
        if (now == nullptr) return;
        table->CreateDestroyParticle(now);
        table->CleanDespawn(now);
      });
}

}  // namespace game
